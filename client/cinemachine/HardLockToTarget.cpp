/*
 * Moves the raw camera position towards the follow instance's render position plus an offset,
 * keeping the damped point between frames in m_current.
 */
#include "client/cinemachine/HardLockToTarget.h"

#include "client/cinemachine/ParamReaders.h"
#include "engine/math/Damp.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/instance/Instance.h"

namespace Cinemachine
{
void HardLockToTargetParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    table.getNumberField("damping", damping);
    readVector3(table, "offset", offset);
    table.getFlagField("localspace", localspace);
}

void HardLockToTarget::MutateCameraState(CameraState& state, float dt)
{
    QUADRON::Instance* target = findFollowInstance();
    if (target == nullptr)
        return;
    const ZEPH::Vector3 offset =
        m_params.localspace ? target->getRenderRotation() * m_params.offset : m_params.offset;
    const ZEPH::Vector3 desired = target->getRenderPosition() + offset;
    // Without this the first frame would ease in from the world origin. The flag is never cleared,
    // so a new follow instance is approached from the last point.
    if (!m_bInitialised)
    {
        m_current = desired;
        m_bInitialised = true;
    }
    m_current += ZEPH::damp(desired - m_current, m_params.damping, dt);
    state.rawPosition = m_current;
}
}
