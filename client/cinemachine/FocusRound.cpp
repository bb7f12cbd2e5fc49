/*
 * Holds the camera at a set distance from a point on the target, backing away from it along the
 * state's view direction. Turning the state's orientation therefore swings the camera around that
 * point.
 */
#include "client/cinemachine/FocusRound.h"

#include "client/cinemachine/ParamReaders.h"
#include "client/cinemachine/ZoomDistance.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/instance/Instance.h"

namespace Cinemachine
{
void FocusRoundParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    readVector3(table, "offset", offset);
    table.getNumberField("distance", distance);
    readVector2(table, "distanceRange", distanceRange);
}

void FocusRound::MutateCameraState(CameraState& state, float)
{
    QUADRON::Instance* target = findFollowInstance();
    if (target == nullptr)
        return;
    const ZEPH::Quaternion rotation = target->getRenderRotation();
    // The offset is in the target's own axes and turns with it.
    const ZEPH::Vector3 focus = target->getRenderPosition() + rotation * m_params.offset;
    state.referenceLookAt = focus;
    ZEPH::Vector3 direction = state.forward();
    // Happens once per mutator; later frames keep the state's orientation even when the target
    // turns.
    if (!m_bInitialised)
    {
        // The first direction is the target's own, without the orientation correction.
        state.rawOrientation = rotation;
        direction = rotation * ZEPH::Vector3{0.0f, 0.0f, -1.0f};
        m_bInitialised = true;
    }
    direction.normalise();
    // Focus (0, 1, 0), direction (0, 0, -1) and distance 5 give (0, 1, 5).
    state.rawPosition = focus - direction * m_params.distance;
}

void FocusRound::applyZoom(float amount)
{
    m_params.distance = zoomDistance(m_params.distance, amount, m_params.distanceRange);
}
}
