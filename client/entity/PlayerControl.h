#pragma once

#include "client/entity/ControlBase.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The control of a player moved by a PlayerMove: it walks the player by the view yaw, drives
// cars with the camera following, follows automatic paths, keeps the player at its anchor in
// camera mode and keeps the view-bobbing values the world renderer draws between two ticks.
class PlayerControl : public ControlBase
{
public:
    ~PlayerControl() override = default;

    void tick() override;
    // Also the last send tick, so the next changed movement packet may go at once.
    void reset() override;
    bool hasMoveInput() const override
    {
        return ControlBase::hasMoveInput() || m_bForceCtrlMove || m_bAutoMoving;
    }
    // The old entity drops its control and stops; the new one is told this is its control.
    void attach(EntityClient* entity) override;

    // An empty path does not start.
    void startAutoMove(const std::vector<ZEPH::Vector3>& path);
    void stopAutoMove();
    bool isAutoMoving() const { return m_bAutoMoving; }

    // The values of the last two ticks, interpolated by the partial tick.
    float getDistanceWalked(float partialTick) const
    {
        return between(m_prevDistanceWalked, m_distanceWalked, partialTick);
    }
    float getBobAmount(float partialTick) const { return between(m_prevBobAmount, m_bobAmount, partialTick); }
    float getBobTilt(float partialTick) const { return between(m_prevBobTilt, m_bobTilt, partialTick); }

    // Script methods.
    void setVerticalSpeed(float speed) { m_verticalSpeed = speed; }
    void setForceCtrlMove(bool force) { m_bForceCtrlMove = force; }
    void setCameraOffset(float degrees) { m_cameraOffset = degrees; }

    // The fields, in their order; the world renderer reads the bobbing values.
    float m_distanceWalked = 0.0f;
    float m_prevDistanceWalked = 0.0f;
    float m_prevBobAmount = 0.0f;
    float m_bobAmount = 0.0f;
    float m_prevBobTilt = 0.0f;
    float m_bobTilt = 0.0f;
    bool m_bForceCtrlMove = false;
    float m_driveCameraWait = 0.0f;
    float m_cameraOffset = 0.0f;
    std::vector<ZEPH::Vector3> m_autoMovePath;
    std::int32_t m_autoMoveIndex = 0;
    bool m_bAutoMoving = false;

private:
    static float between(float previous, float current, float partialTick)
    {
        return previous + (current - previous) * partialTick;
    }

    // The steps of the tick (PlayerControlTick.cpp).
    void tickEnabled(EntityClient& entity);
    void walk(EntityClient& entity);
    void updateBobbing(EntityClient& entity);
    void updateShadowCentre() const;
    void holdCameraMode(EntityClient& entity) const;
    void keepStandPoint(EntityClient& entity, std::int64_t keptPartId, const ZEPH::Vector3& keptPoint) const;
    // One step towards the next path point (PlayerControl.cpp).
    void autoMoveStep(EntityClient& entity);
    // The camera behind a driven car that turned by yawDelta degrees (PlayerControlDriving.cpp).
    void calculateCameraWhenDriving(EntityClient& entity, float yawDelta);

    // The game settings' driving-camera wait (seconds) and turn speed (degrees a second), read
    // at the first driving tick and kept.
    bool m_bDriveSettingsRead = false;
    float m_driveWaitSetting = 0.0f;
    float m_driveTurnSpeedSetting = 0.0f;
};
}
