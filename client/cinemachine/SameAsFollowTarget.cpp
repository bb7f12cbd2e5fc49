/*
 * Turns the raw orientation towards the follow instance's facing, holding the eased orientation in
 * m_current between frames.
 */
#include "client/cinemachine/SameAsFollowTarget.h"

#include "engine/math/Damp.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/instance/Instance.h"

namespace Cinemachine
{
void SameAsFollowTargetParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    table.getNumberField("damping", damping);
}

void SameAsFollowTarget::MutateCameraState(CameraState& state, float dt)
{
    QUADRON::Instance* target = findFollowInstance();
    if (target == nullptr)
        return;
    const ZEPH::Vector3 facing = target->getRenderRotation() * ZEPH::Vector3{0.0f, 0.0f, 1.0f};
    // The instance faces along its +Z but the camera looks along -Z, so its rotation cannot simply
    // be copied.
    const ZEPH::Quaternion desired = ZEPH::Quaternion::fromToRotation(ZEPH::Vector3{0.0f, 0.0f, -1.0f}, facing);
    // Damping a gap of 1 gives the share of the remaining turn to make this frame.
    m_current = ZEPH::Quaternion::Slerp(m_current, desired, ZEPH::damp(1.0f, m_params.damping, dt), true);
    state.rawOrientation = m_current;
}
}
