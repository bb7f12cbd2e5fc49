/*
 * Turns a stored direction about the world up by speed times dt, then places the camera distance
 * behind the raised target position along it. The direction persists between frames, while the
 * state's orientation is left alone.
 */
#include "client/cinemachine/AutoOrbit.h"

#include "client/cinemachine/ParamReaders.h"
#include "client/cinemachine/ZoomDistance.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/instance/Instance.h"

#include <cmath>

namespace Cinemachine
{
namespace
{
constexpr float RadiansPerDegree = 0.0174533f;
}

void AutoOrbitParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    table.getNumberField("height", height);
    table.getNumberField("distance", distance);
    readVector2(table, "distanceRange", distanceRange);
    table.getNumberField("speed", speed);
}

void AutoOrbit::MutateCameraState(CameraState& state, float dt)
{
    QUADRON::Instance* target = findFollowInstance();
    if (target == nullptr)
        return;
    const ZEPH::Vector3 centre = target->getRenderPosition() + ZEPH::Vector3{0.0f, m_params.height, 0.0f};
    state.referenceLookAt = centre;
    const float angle = dt * m_params.speed * RadiansPerDegree;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A quarter turn takes (0, 0, 1) to (1, 0, 0); y is unchanged.
    m_direction = ZEPH::Vector3{m_direction.x * c + m_direction.z * s, m_direction.y, m_direction.z * c - m_direction.x * s};
    // Rounding would otherwise build up over the frames and alter the length, and with it the
    // orbit distance.
    m_direction.normalise();
    state.rawPosition = centre - m_direction * m_params.distance;
}

void AutoOrbit::applyZoom(float amount)
{
    m_params.distance = zoomDistance(m_params.distance, amount, m_params.distanceRange);
}
}
