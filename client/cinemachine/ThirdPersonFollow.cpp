/*
 * Places the raw camera position on a rig of shoulder, hand and arm hung from the follow instance.
 * The target's full rotation directs the raised hand and the distance behind it. The shoulder
 * offset and the sideways and upward lag use a heading frame levelled against the reference up, so
 * a pitching target does not tilt them. m_lag and m_previous carry the damping from frame to
 * frame.
 */
#include "client/cinemachine/ThirdPersonFollow.h"

#include "client/cinemachine/ParamReaders.h"
#include "engine/math/Damp.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/instance/Instance.h"

#include <algorithm>

namespace Cinemachine
{
namespace
{
// The inverse by the squared norm; every component the largest float for a zero quaternion.
ZEPH::Quaternion inverseOf(const ZEPH::Quaternion& q)
{
    const float norm = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    if (norm == 0.0f)
        return {NotSet, NotSet, NotSet, NotSet};
    return {q.w / norm, -q.x / norm, -q.y / norm, -q.z / norm};
}
}

void ThirdPersonFollowParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    readVector3(table, "damping", damping);
    readVector3(table, "shoulderOffset", shoulderOffset);
    table.getNumberField("verticalArmLength", verticalArmLength);
    table.getNumberField("cameraSide", cameraSide);
    table.getNumberField("cameraDistance", cameraDistance);
}

void ThirdPersonFollow::MutateCameraState(CameraState& state, float dt)
{
    QUADRON::Instance* target = findFollowInstance();
    if (target == nullptr)
        return;
    const ZEPH::Vector3 position = target->getRenderPosition();
    const ZEPH::Quaternion rotation = target->getRenderRotation();
    const ZEPH::Vector3 forward = rotation * ZEPH::Vector3{0.0f, 0.0f, 1.0f};

    const ZEPH::Vector3 up = state.referenceUp;
    const ZEPH::Vector3 planar = forward - up * forward.dot(up);
    // For a unit up vector this double cross product gives the levelled forward back.
    const ZEPH::Vector3 headingForward = up.cross(planar.cross(up));
    const ZEPH::Quaternion heading = ZEPH::Quaternion::lookRotation(headingForward, up);

    // Adds the way back to where the target was, in heading axes: a move of 2 straight ahead adds
    // -2 to m_lag.z. The next line then takes off the part recovered this frame.
    m_lag += inverseOf(heading) * (m_previous - position);
    m_lag -= ZEPH::damp(m_lag, m_params.damping, dt);
    m_previous = position;

    // The side scales the shoulder's x by 2 * side - 1: 0.5 gives 0 and centres it, 0.25 gives
    // -0.5.
    const float side = std::max(std::min(m_params.cameraSide, 1.0f), 0.0f);
    const ZEPH::Vector3 shoulder{m_params.shoulderOffset.x * (2.0f * side - 1.0f) + m_lag.x,
                                 m_params.shoulderOffset.y + m_lag.y, m_params.shoulderOffset.z};
    const ZEPH::Vector3 shoulderPoint = position + heading * shoulder;
    const ZEPH::Vector3 hand = shoulderPoint + rotation * ZEPH::Vector3{0.0f, m_params.verticalArmLength, 0.0f};
    // The forward lag acts here and not in the shoulder: at distance 2 and m_lag.z -0.5 the camera
    // sits 2.5 behind the hand.
    state.rawPosition = hand - forward * (m_params.cameraDistance - m_lag.z);
}

void ThirdPersonFollow::applyZoom(float amount)
{
    const float distance = (1.0f + amount) * m_params.cameraDistance;
    // Zooming by -0.5 takes 2 to 1. The comparison also turns a NaN into the minimum. Tables and
    // copied records bypass this limit.
    m_params.cameraDistance = distance > MinDistance ? distance : MinDistance;
}
}
