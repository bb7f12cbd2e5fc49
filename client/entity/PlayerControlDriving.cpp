/*
 * Turns the view by the same angle as the driven car and, after a wait without scene touches,
 * swings it back behind the car at a limited speed. Each call counts as one tick of 0.05 seconds,
 * and the result goes to the host as the viewer position.
 */
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/PlayerControl.h"
#include "logic/world/GameSettings.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float TickSeconds = 0.05f;
}

void PlayerControl::calculateCameraWhenDriving(EntityClient& entity, float yawDelta)
{
    EntityClientHost& host = EntityClientHost::currentForUpdate();
    if (!m_bDriveSettingsRead)
    {
        const GameSettings* settings = host.gameSettings();
        m_driveWaitSetting = settings != nullptr ? settings->carPullBackTime : GameSettings::DefaultCarPullBackTime;
        m_driveTurnSpeedSetting =
            settings != nullptr ? settings->carPullBackSpeed : GameSettings::DefaultCarPullBackSpeed;
        m_bDriveSettingsRead = true;
    }
    float target = host.viewYaw() + yawDelta;
    // Wrapped so the camera takes the shorter way: a target of 350 and a car yaw of 10 give 340,
    // which becomes -20.
    float diff = std::fmod(target - entity.getRotationYaw(), 360.0f);
    if (diff < -180.0f)
        diff += 360.0f;
    else if (diff > 180.0f)
        diff -= 360.0f;
    if (Entity* player = eventPlayer())
        raisePlayerEvent(*player, "calculateCameraWhenDriving", entity.getObjID(), yawDelta, m_cameraOffset);
    // Read after the event, whose handler may have set it.
    diff += m_cameraOffset;
    if (host.sceneTouchCount() != 0)
        m_driveCameraWait = m_driveWaitSetting;
    else
    {
        m_driveCameraWait -= TickSeconds;
        if (!(m_driveCameraWait > 0.0f))
        {
            m_driveCameraWait = 0.0f;
            // A speed of 100 gives 5 degrees a tick: a difference of 12 turns the view by 5, one
            // of 3 lands on the goal.
            const float step = m_driveTurnSpeedSetting * TickSeconds;
            if (diff > step)
                target -= step;
            else if (diff < -step)
                target += step;
            else
                target -= diff;
        }
    }
    if (const EntityClient* player = host.mainPlayer())
        host.setViewerPos(player->getRenderEyePos(host.partialTick()), target, host.viewPitch(), 1.0f);
}
}
