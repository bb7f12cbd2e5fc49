/*
 * Turns mouse movement into view rotation once a frame and, once a logic tick, moves the FOV
 * multiplier and the smooth camera's filters. With the smooth camera on, the two halves feed each
 * other: frames add their movement to the accumulators, the tick drains these through the filters
 * into outputs, and later frames hand the outputs out in shares of the partial tick. The result
 * goes to the client world object as angle changes.
 */
#include "client/render/world/RenderWorldCamera.h"

#include "client/entity/EntityClient.h"
#include "client/render/world/CameraProperties.h"
#include "client/world/Quadron.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/root/Root.h"
#include "logic/world/GameSettings.h"
#include "logic/world/ObjectConfigs.h"
#include "client/entity/PlayerControl.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
constexpr float FovMultiplierMin = 0.1f;
constexpr float FovMultiplierMax = 1.5f;

std::uint32_t rootFrameMilliseconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getFrameStatistics().getLastFrameTime() : 0;
}

// The sensitivity curve shared by the mouse look and the smooth camera.
float sensitivityBase(const GameSettings& settings) { return settings.cameraSensitive * 0.6f + 0.2f; }
}

// The gap is measured to the running target, so what one tick leaves over is caught up in later
// ones. With k 0.05 and an accumulated 10, the first tick wants 0.5 but velocity has only reached
// 0.25, so it moves 0.25; the next, without new movement, wants 0.4875 and moves 0.36875.
float RenderWorldCamera::SmoothFilter::step(float accumulated, float k)
{
    target += accumulated;
    float d = (target - smoothed) * k;
    velocity += (d - velocity) * 0.5f;
    // The velocity caps the step so a sudden move eases in.
    if ((d > 0.0f && d > velocity) || (d < 0.0f && d < velocity))
        d = velocity;
    smoothed += d;
    return d;
}

RenderWorldCamera::RenderWorldCamera(Quadron& clientWorld) : m_clientWorld(clientWorld) {}

EntityClient* RenderWorldCamera::viewEntity() const { return m_clientWorld.viewEntity; }

void RenderWorldCamera::updateMouseLook()
{
    ZEPH_PROFILE_NAMED("(GT)updateCamera");
    m_nFrameTimeStamp = Quadron::getTimerMilliseconds();
    GameSettings* settings = m_clientWorld.gameSettings;
    if (settings == nullptr)
        return;
    const ViewModeSettings& view = settings->viewModeConfig.current();
    float dx = 0.0f;
    float dy = 0.0f;
    if (!settings->mouseLookFocus)
    {
        // Forgetting the sample here keeps a change of the mean during lost focus from turning the
        // view when focus returns.
        m_prevMouse = ZEPH::Vector2(NoMouseSample, NoMouseSample);
        if (m_nFollowWait > 0)
            m_nFollowWait -= static_cast<std::int32_t>(rootFrameMilliseconds());
    }
    else
    {
        // The windowed mean moves smoothly, so its change between frames is the smoothed
        // mouse movement; the first frame after focus only takes the sample.
        const ZEPH::Vector2 sample = settings->getMouseMoveDelta();
        if (m_prevMouse.x != NoMouseSample)
        {
            // The cube makes low settings finer: cameraSensitive 0.5 gives s = 0.5 and a factor of
            // 2, while 1.0 gives s = 0.8 and a factor of about 8.2.
            const float s = sensitivityBase(*settings);
            const float f = s * s * s * 16.0f;
            dx = (sample.x - m_prevMouse.x) * f;
            dy = -(sample.y - m_prevMouse.y) * f;
        }
        m_prevMouse = sample;
        m_nFollowWait = view.cameraHorizontalFollowWaitTime;
    }
    // Added before the smooth camera, so the follow turn is smoothed along with the mouse
    // movement.
    if (view.horizontalFollow && m_nFollowWait <= 0)
    {
        if (const auto* control = dynamic_cast<const PlayerControl*>(m_clientWorld.playerControl))
            dx -= cameraFloatProperty("HorizontalFollowSpeed") * control->getStrafe() *
                  static_cast<float>(rootFrameMilliseconds());
    }
    if (settings->smoothCamera)
    {
        m_fSmoothYawAccumulator += dx;
        m_fSmoothPitchAccumulator += dy;
        // Only the partial tick gained since the last frame counts, whatever the frame rate:
        // frames at 0.25 and 0.75 hand out a quarter and then half of the output.
        const float d = m_clientWorld.partialTick - m_fLastPartialTick;
        m_fLastPartialTick = m_clientWorld.partialTick;
        dx = d * m_fSmoothOutputX;
        dy = d * m_fSmoothOutputY;
    }
    if (settings->invertMouse)
        dy = -dy;
    m_clientWorld.setAngles(dx, dy);
}

void RenderWorldCamera::updatePerTick()
{
    const EntityClient* entity = viewEntity();
    m_fFovTarget = entity != nullptr && entity->config != nullptr ? entity->config->FOVMultiplier : 1.0f;
    // Stored before the update because getFovModifier blends the two by partial tick. Half the gap
    // closes each tick: from the initial 0 toward 1 the values are 0.5, 0.75 and 0.875.
    m_fFovPrevious = m_fFovCurrent;
    m_fFovCurrent = std::clamp(m_fFovCurrent + (m_fFovTarget - m_fFovCurrent) * 0.5f, FovMultiplierMin,
                               FovMultiplierMax);

    const GameSettings* settings = m_clientWorld.gameSettings;
    if (settings == nullptr || !settings->smoothCamera)
        return;
    const float s = sensitivityBase(*settings);
    const float k = s * s * s * 0.4f;
    m_fSmoothOutputX = m_smoothX.step(m_fSmoothYawAccumulator, k);
    m_fSmoothOutputY = m_smoothY.step(m_fSmoothPitchAccumulator, k);
    m_fSmoothYawAccumulator = 0.0f;
    m_fSmoothPitchAccumulator = 0.0f;
    // The next frame's share is counted from the start of the new tick.
    m_fLastPartialTick = 0.0f;
}

// Makes the present mean the previous sample, so the next focused frame turns only by movement
// made after this call.
void RenderWorldCamera::resetPrevMousePos()
{
    const GameSettings* settings = m_clientWorld.gameSettings;
    if (settings == nullptr)
        return;
    m_prevMouse = settings->getMouseMoveDelta();
    m_nFollowWait = settings->viewModeConfig.current().cameraHorizontalFollowWaitTime;
}
}
