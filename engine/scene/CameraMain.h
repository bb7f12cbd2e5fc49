#pragma once

#include "engine/scene/Camera.h"

#include <cstdint>
#include <deque>

namespace ZEPH
{
// The camera the player sees through: a camera with a position shake (offset record 1), a
// rotation shake (record 3) and a shake state through which camera animations lock it.
// Record 2 takes actor camera pushes. Main thread only.
class CameraMain : public Camera
{
public:
    enum ShakeState : std::int32_t
    {
        ShakeIdle = 0,
        ShakeRunning = 1,
        AnimationPlaying = 2,
        // The nine setters are ignored; only the offset operations and lookAt move the camera.
        AnimationLocked = 3,
    };

    static constexpr float ShakeStep = 0.033f;
    static constexpr int MaxShakeStepsPerCall = 31;

    CameraMain(std::uint8_t projectionMode, bool fixedYaw);
    ~CameraMain() override;

    void setPosition(const Vector3& position) override;
    // Follows the target even while detached.
    void setTarget(const Vector3& target) override;
    void setDirection(const Vector3& direction) override;
    void setUp(const Vector3& up) override;
    void yaw(float angle) override;
    void pitch(float angle) override;
    void roll(float angle) override;
    void rotate(const Vector3& axis, float angle) override;
    void move(const Vector3& delta) override;

    // Types: 1 along the view, 2 along up, 3 along right, 4 all three, others the fixed backwards
    // kick. Ignored while a shake or an animation runs, for a duration that is not positive and
    // for a delay that is no finite number.
    void AddCameraShake(float delay, float amplitude, float duration, std::int32_t repeatCount, std::uint16_t type);
    void AddCameraShake(float delay, const Vector3& amplitude, float duration, std::int32_t repeatCount);
    // Angles in degrees; replaces a running rotation shake. Ignored for a period that is not
    // positive.
    void addCameraRotationShake(const Vector3& angles, float period, std::int32_t repeatCount, float damping);
    void StopCameraShake();
    void ProcessMainCameraShake(float dt);
    void ProcessCameraRotationShake(float dt);
    Vector3 caculateOffset(float t) const;

    // Record numbers 1 to 3; others do nothing.
    void resetOffset(int record);
    // 0 sets the position itself; 1 to 3 add to that record.
    void setPositionOffset(const Vector3& v, int record);
    // 0 to 2 set the direction; 3 turns through record 3.
    void setDirectionOffset(const Vector3& v, int record);
    // Works also while locked.
    void lookAt(const Vector3& target);

    std::int32_t getShakeState() const { return m_nShakeState; }
    void setShakeState(std::int32_t state) { m_nShakeState = state; }
    bool isShakeEnabled() const { return m_bShakeEnabled; }
    void setShakeEnabled(bool enabled) { m_bShakeEnabled = enabled; }
    float getStepAccumulator() const { return m_fStepAccumulator; }
    const Vector3& getStepAmplitude() const { return m_stepAmplitude; }
    std::int32_t getRepeatCount() const { return m_nRepeatCount; }
    float getDuration() const { return m_fDuration; }
    const Vector3& getRotationAngles() const { return m_rotationAngles; }
    std::int32_t getRotationRepeat() const { return m_nRotationRepeat; }

private:
    bool isLocked() const { return m_nShakeState == AnimationLocked; }
    CameraOffset* offsetRecord(int record);

    bool m_bShakeEnabled = true;
    std::int32_t m_nShakeState = ShakeIdle;
    std::int32_t m_nPushSteps = 0;
    std::int32_t m_nPullSteps = 0;
    float m_fStepAccumulator = 0.0f;
    std::int32_t m_nRepeatCount = 0;
    float m_fDelay = 0.0f;
    float m_fRemaining = 0.0f;
    float m_fDuration = -1.0f;
    Vector3 m_stepAmplitude{0.0f, 0.0f, 0.0f};
    std::deque<Vector3> m_pushedOffsets;
    float m_fRotationPeriod = 0.0f;
    // -1: the last swing ended, record 3 is reset at the next call.
    std::int32_t m_nRotationRepeat = 0;
    float m_fRotationElapsed = 0.0f;
    Vector3 m_rotationAngles{0.0f, 0.0f, 0.0f};
    float m_fRotationDamping = 1.0f;
};
}
