#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/scene/CameraOffset.h"
#include "engine/scene/CameraRenderGroup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
class Renderable;
class Viewport;

// A view into the scene and everything derived from it for one frame: view and projection
// matrices, frustum corners and planes. Setters only store and mark; update rebuilds what the
// dirty flags ask for. One camera at a time is the current engine camera. Main thread only.
class Camera : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum ProjectionMode : std::uint8_t
    {
        Perspective = 0,
        Orthographic = 1,
    };

    // Frustum plane order.
    enum FrustumPlane
    {
        NearPlane = 0,
        FarPlane,
        LeftPlane,
        RightPlane,
        TopPlane,
        BottomPlane,
    };

    Camera(std::uint8_t projectionMode, bool fixedYaw);
    virtual ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    virtual void setPosition(const Vector3& position);
    // Ignored while detached.
    virtual void setTarget(const Vector3& target);
    virtual void setDirection(const Vector3& direction);
    virtual void setUp(const Vector3& up);
    virtual void yaw(float angle);
    virtual void pitch(float angle);
    virtual void roll(float angle);
    virtual void rotate(const Vector3& axis, float angle);
    virtual void move(const Vector3& delta);

    void calNewDirRightUp(Vector3& dir, Vector3& right, Vector3& up) const;
    void update();
    void updateOriOffset(CameraOffset& offset);
    void updatePosOffset(CameraOffset& offset);
    // The offset-record translation (along direction, up and right) that the next update turns
    // into this world-space move, with no rotation pending; zero when the axes are degenerate.
    Vector3 offsetAlongAxes(const Vector3& worldMove) const;

    // Makes this the current engine camera; nothing when it already is.
    void setActive();
    // Inline: every drawn entity asks each frame.
    static Camera* getActiveCamera()
    {
        if (s_pActive == nullptr)
            getDefaultCamera();
        return s_pActive;
    }
    // The slot setActive fills: a holder of it follows whichever camera is active later. The
    // default camera is made first, so the slot never reads null.
    static Camera** getActiveCameraSlot();
    static Camera& getDefaultCamera();
    // Expires when the camera is destroyed: for holders that keep pointing into it and may
    // outlive it.
    std::weak_ptr<const Camera> getLifetimeHandle() const { return m_pLifetime; }
    // What materials upload as "matVP" and "viewPos"; bound by address, refreshed by update.
    static const Matrix4& getSharedViewProjection() { return s_sharedViewProjection; }
    static const Vector3& getSharedViewPosition() { return s_sharedViewPosition; }
    // The current camera's view matrix, kept beside those two: materials bind it by address,
    // which outlives any one camera.
    static const Matrix4& getSharedViewMatrix() { return s_sharedViewMatrix; }

    // The ray through a screen point in pixels (y down) of the viewport; the first form uses
    // the renderer's default viewport. Uses the matrices of the last update.
    void getCameraRay(Ray& ray, const Vector2& screen);
    void getCameraRay(Ray& ray, const Vector2& screen, Viewport* viewport);

    void clearRenderGroups();
    std::vector<std::shared_ptr<CameraRenderGroup>> getRenderGroups() const { return m_renderGroups; }
    std::vector<std::shared_ptr<CameraRenderGroup>>& renderGroups() { return m_renderGroups; }
    // The first group named exactly so; nothing when there is none.
    void addToRenderGroup(Renderable* renderable, const std::string& name);

    void setFov(float fov);
    void setFov2(float fov);
    void setNearClip(float nearClip);
    void setFarClip(float farClip);
    void setOrthographicSize(float size);
    // Fixes the ratio; it takes effect at the next projection rebuild caused by anything else.
    void setAspectRatio(float ratio);
    void setWidth(std::uint32_t width);
    void setHeight(std::uint32_t height);
    void setProjectionMode(std::uint8_t mode);
    void setMirrored(bool mirrored);
    void setYawAxis(const Vector3& axis);
    void setName(const std::string& name) { m_strName = name; }
    void detach() { m_bDetached = true; }
    void attach() { m_bDetached = false; }

    const Vector3& getPosition() const { return m_position; }
    const Vector3& getPreviousPosition() const { return m_previousPosition; }
    const Quaternion& getOrientation() const { return m_orientation; }
    const Vector3& getDirection() const { return m_direction; }
    const Vector3& getRight() const { return m_right; }
    const Vector3& getUp() const { return m_up; }
    const Vector3& getYawAxis() const { return m_yawAxis; }
    float getFov() const { return m_fFov; }
    float getFov2() const { return m_fFov2; }
    float getAspectRatio() const { return m_fAspectRatio; }
    bool isAutoAspect() const { return m_bAutoAspect; }
    std::uint32_t getWidth() const { return m_nWidth; }
    std::uint32_t getHeight() const { return m_nHeight; }
    float getNearClip() const { return m_fNearClip; }
    float getFarClip() const { return m_fFarClip; }
    float getOrthographicSize() const { return m_fOrthographicSize; }
    const std::string& getName() const { return m_strName; }
    std::uint8_t isOrthographic() const { return m_nProjectionMode; }
    bool isFixedYaw() const { return m_bFixedYaw; }
    bool isDetached() const { return m_bDetached; }
    bool isViewDirty() const { return m_bViewDirty; }
    bool isProjectionDirty() const { return m_bProjectionDirty; }
    const Matrix4& getViewMatrix() const { return m_viewMatrix; }
    const Matrix4& getProjectionMatrix() const { return m_projectionMatrix; }
    const Matrix4& getSecondProjectionMatrix() const { return m_secondProjectionMatrix; }
    const Matrix4& getViewProjectionMatrix() const { return m_viewProjectionMatrix; }
    // Changes whenever update writes the view-projection, and no two writes of any cameras (nor
    // two cameras before their first) share one: a holder of what it made from the matrix knows it
    // unchanged while this holds, without comparing the matrix.
    std::uint64_t getViewProjectionStamp() const { return m_nViewProjectionStamp; }
    const std::array<Vector3, 8>& getFrustumCorners() const { return m_frustumCorners; }
    const std::array<Plane, 6>& getFrustumPlanes() const { return m_frustumPlanes; }
    // Records 1 to 3 at indices 0 to 2.
    CameraOffset& getOffset(int index) { return m_offsets[index]; }

protected:
    // Turns direction and up about the axis as given (not normalised); a copy, as callers pass
    // the members it turns.
    void turn(Vector3 axis, float angle);

    bool m_bFixedYaw;
    bool m_bViewDirty = true;
    bool m_bProjectionDirty = true;
    bool m_bMirrored = false;
    std::uint8_t m_nProjectionMode;
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nHeight = 0;
    bool m_bDetached = false;
    float m_fOrthographicSize = 0.0f;
    float m_fFov = 0.7853982f;
    float m_fFov2 = 0.7853982f;
    float m_fAspectRatio = 1.0f;
    bool m_bAutoAspect = true;
    float m_fNearClip = 0.1f;
    float m_fFarClip = 128.0f;
    std::string m_strName;
    Vector3 m_position{-150.0f, 150.0f, -150.0f};
    Vector3 m_previousPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_direction;
    Vector3 m_up{0.0f, 1.0f, 0.0f};
    Vector3 m_right{0.0f, 0.0f, 0.0f};
    Vector3 m_yawAxis{0.0f, 1.0f, 0.0f};
    Quaternion m_orientation;
    Matrix4 m_viewMatrix;
    Matrix4 m_projectionMatrix;
    Matrix4 m_secondProjectionMatrix;
    std::array<Vector3, 8> m_frustumCorners{};
    std::array<Plane, 6> m_frustumPlanes{};
    std::array<CameraOffset, 3> m_offsets{};
    std::vector<std::shared_ptr<CameraRenderGroup>> m_renderGroups;

private:
    // Written by update only, with a new stamp.
    Matrix4 m_viewProjectionMatrix;
    std::uint64_t m_nViewProjectionStamp;
    void buildProjection(Matrix4& out, float fov) const;
    // Owns nothing; only its expiry is read. Its count lives in the engine allocator, as the
    // camera does.
    std::shared_ptr<const Camera> m_pLifetime{this, [](const Camera*) {}, SA<const Camera>()};
    void buildFrustum(const Vector3& dir);
    static void shareValuesOf(const Camera& camera);

    static Camera* s_pActive;
    static Matrix4 s_sharedViewProjection;
    static Vector3 s_sharedViewPosition;
    static Matrix4 s_sharedViewMatrix;
};
}
