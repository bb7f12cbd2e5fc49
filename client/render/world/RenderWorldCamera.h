#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <limits>

namespace QUADRON
{
class EntityClient;
class Quadron;

// The camera half of the render world: turns the client world object's viewer and the mouse
// into the engine's main camera once a frame. Mouse look with the optional smooth camera, the
// field of view, view bobbing, the hurt roll and the third-person camera with its shoulder
// offset, pull-and-push animation and collision. Angles are degrees. Main thread.
class RenderWorldCamera
{
public:
    // The pull-and-push animation of the third-person distance: 0 idle, 1 pushing toward the
    // target offset, 2 holding it, 3 pulling back. Speeds per millisecond, hold in milliseconds.
    struct PullAndPush
    {
        float targetOffset = 0.0f;
        float inSpeed = 0.0f;
        float outSpeed = 0.0f;
        float holdTime = 0.0f;
        float currentOffset = 0.0f;
        float elapsedHold = 0.0f;
        std::int32_t state = 0;
    };
    // One axis of the smooth camera's per-tick filter.
    struct SmoothFilter
    {
        float target = 0.0f;
        float smoothed = 0.0f;
        float velocity = 0.0f;

        // The step of this tick toward the accumulated target, damped by k.
        float step(float accumulated, float k);
    };

    // The previous mouse sample while there is none.
    static constexpr float NoMouseSample = std::numeric_limits<float>::max();

    explicit RenderWorldCamera(Quadron& clientWorld);

    // The frame's mouse-look step (RenderWorldCameraMouseLook.cpp).
    void updateMouseLook();
    // FOV multiplier and smooth camera, per logic tick.
    void updatePerTick();
    void resetPrevMousePos();

    // Camera transform and bobbing (RenderWorldCameraTransform.cpp).
    float getFovModifier(float partialTick, bool useSettings) const;
    void setupCameraTransform(float frameSeconds, float partialTick);
    void setupViewBobbing(float partialTick, ZEPH::Matrix4& bob) const;

    // Orientation and pull-and-push (RenderWorldCameraOrient.cpp).
    void orientCamera(float frameSeconds, float partialTick, ZEPH::Matrix4& view);
    void setCameraPullAndPush(float targetOffset, float inSpeed, float outSpeed, float holdTime, bool resetCurrent,
                              bool resetHold);

    const ZEPH::Vector3& getCameraOffset() const { return m_cameraOffset; }
    // Eye plus camera offset plus the view's unturned camera position offset, of the last
    // camera set-up: shared by every render world.
    static const ZEPH::Vector3& getCameraFocusPoint();
    bool isViewDebug() const { return m_bViewDebug; }

    const PullAndPush& getPullAndPush() const { return m_pullAndPush; }
    std::int32_t getFollowWait() const { return m_nFollowWait; }
    const ZEPH::Vector2& getPrevMouseSample() const { return m_prevMouse; }
    std::uint32_t getFrameTimeStamp() const { return m_nFrameTimeStamp; }
    float getFovMultiplier() const { return m_fFovCurrent; }

private:
    // The eye, raised by the view entity's eye height over the standard 1.62.
    ZEPH::Vector3 correctedEye(float partialTick) const;
    // Steps the pull-and-push animation by the frame and adds its offset to the distance.
    float applyPullAndPush(float frameMilliseconds, float distance);
    // The third-person distance after the collision rays from around the eye along offset.
    float collideCamera(const ZEPH::Vector3& offset, float distance, float partialTick) const;
    EntityClient* viewEntity() const;

    Quadron& m_clientWorld;
    std::uint32_t m_nFrameTimeStamp = 0;
    float m_fSmoothYawAccumulator = 0.0f;
    float m_fSmoothPitchAccumulator = 0.0f;
    float m_fSmoothOutputX = 0.0f;
    float m_fSmoothOutputY = 0.0f;
    float m_fLastPartialTick = 0.0f;
    SmoothFilter m_smoothX;
    SmoothFilter m_smoothY;
    float m_fFovCurrent = 0.0f;
    float m_fFovPrevious = 0.0f;
    float m_fFovTarget = 0.0f;
    ZEPH::Vector2 m_prevMouse{NoMouseSample, NoMouseSample};
    std::int32_t m_nFollowWait = -1;
    ZEPH::Vector3 m_cameraOffset{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_thirdPersonOffset{0.0f, 0.0f, 0.0f};
    PullAndPush m_pullAndPush;
    bool m_bViewDebug = false;
};
}
