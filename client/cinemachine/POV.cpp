/*
 * Turns mouse movement into camera pitch and yaw, reading the current angles back from the raw
 * orientation instead of storing its own. The one thing kept between frames is the last mouse
 * sample. It returns to the not-set marker when the mouse stops, so the next movement does not
 * start with a jump.
 */
#include "client/cinemachine/POV.h"

#include "client/cinemachine/BrainWorldLink.h"
#include "logic/world/GameSettings.h"

#include <algorithm>
#include <cmath>

namespace Cinemachine
{
namespace
{
constexpr float DegreesToRadians = 0.0174533f;

void clampWithin(float& angle, const float range[2])
{
    // An empty or inverted range sets no limit: the default horizonalRange of {0, 0} leaves the
    // yaw free. The test also keeps std::clamp from getting a lower bound above the upper one,
    // which is undefined.
    if (range[0] < range[1])
        angle = std::clamp(angle, range[0], range[1]);
}
}

void POVParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    readVector2(table, "horizonalRange", horizonalRange);
    readVector2(table, "verticalRange", verticalRange);
}

void POV::MutateCameraState(CameraState& state, float)
{
    if (m_pOwner == nullptr)
        return;
    BrainWorldLink* link = worldLink();
    const QUADRON::GameSettings* settings = link != nullptr ? link->gameSettings() : nullptr;
    if (settings == nullptr)
        return;
    if (!settings->isMouseMoving())
    {
        m_lastSample = {NotSet, NotSet};
        return;
    }
    const ZEPH::Vector2 mouse = settings->getMouseMoveDelta();
    if (!hasSample())
    {
        m_lastSample = mouse;
        return;
    }
    const float sensitivity = settings->getCameraSensitive();
    const ZEPH::Vector2 moved = mouse - m_lastSample;
    m_lastSample = mouse;

    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    state.rawOrientation.toEulerAngles(pitch, yaw, roll);
    pitch -= moved.y * sensitivity;
    yaw -= moved.x * sensitivity;
    // Limited after the step, in degrees: pitch 88 with moved.y -20 and sensitivity 0.1 becomes
    // 90, then 89.
    clampWithin(pitch, m_params.verticalRange);
    clampWithin(yaw, m_params.horizonalRange);

    // The yaw about +Y after the pitch about +X, written out.
    const float halfPitch = pitch * DegreesToRadians * 0.5f;
    const float halfYaw = yaw * DegreesToRadians * 0.5f;
    const float cp = std::cos(halfPitch);
    const float sp = std::sin(halfPitch);
    const float cy = std::cos(halfYaw);
    const float sy = std::sin(halfYaw);
    // The product of (cy, 0, sy, 0) and (cp, sp, 0, 0) in w, x, y, z order; the roll read above is
    // left out.
    const ZEPH::Quaternion turn{cp * cy, sp * cy, cp * sy, -sp * sy};
    state.rawOrientation =
        ZEPH::Quaternion::fromToRotation(ZEPH::Vector3{0.0f, 1.0f, 0.0f}, state.referenceUp) * turn;
}
}
