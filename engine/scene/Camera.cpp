/*
 * Turns a camera's position, direction, up vector and lens values into the matrices, frustum and
 * stamp that drawing and picking read. Setters store values and, apart from the aspect ratio,
 * raise a dirty flag. update then derives the axes, applies the offset records' rotations before
 * their translations, writes the matrices and finally the frustum. The active camera's results are
 * copied into statics whose addresses stay fixed. A ray reflects a change only after update has
 * run.
 */
#include "engine/scene/Camera.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Vector4.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"

#include <atomic>
#include <cmath>

namespace ZEPH
{
Camera* Camera::s_pActive = nullptr;
Matrix4 Camera::s_sharedViewProjection;
Vector3 Camera::s_sharedViewPosition{0.0f, 0.0f, 0.0f};
Matrix4 Camera::s_sharedViewMatrix;

namespace
{
// Shared by all cameras, so that a camera made where a destroyed one lay never repeats its stamps.
std::uint64_t nextViewProjectionStamp()
{
    // The first stamp handed out is 1, so 0 matches no camera. Relaxed order is enough because
    // callers need distinct numbers, not any ordering of other memory.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Leaves vectors shorter than 1e-8 as they are.
Vector3 normalisedCameraVector(const Vector3& v)
{
    Vector3 copy = v;
    copy.normalise();
    return copy;
}

// Stores x over a only for a change that is not float noise: both numbers, x finite, unequal,
// and apart by at least 1e-4 absolutely and relatively. An infinite field of view or clip
// distance would fill the projection with NaN.
bool storeCameraFloatChange(float& a, float x)
{
    if (std::isnan(a) || !std::isfinite(x) || a == x)
        return false;
    const float difference = std::fabs(a - x);
    // With 128 stored, 128.01 is refused: the difference of 0.01 passes the absolute test but not
    // 128 * 1e-4 = 0.0128. With 0 stored only the absolute test counts.
    if (difference < 1e-4f || !(difference > std::fmin(std::fabs(a), std::fabs(x)) * 1e-4f))
        return false;
    a = x;
    return true;
}

// The right-hand turn of v about axis, the axis taken as given.
Vector3 turnCameraVector(const Vector3& v, const Vector3& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rodrigues' formula: a quarter turn of (0, 0, 1) about (0, 1, 0) gives (1, 0, 0). The result
    // is a pure rotation only for an axis of unit length.
    return v * c + axis.cross(v) * s + axis * (axis.dot(v) * (1.0f - c));
}

// The renderer's unprojection for cameras made before any renderer exists.
Vector3 unprojectWithoutRenderer(const Vector3& screen, const Matrix4& viewProjection, const Viewport& viewport)
{
    const Matrix4 inverse = viewProjection.inverted();
    // Pixels become -1..1 with y flipped, as screen y grows downwards: in an 800 by 600 viewport
    // at 0, 0 the pixel (0, 0) maps to (-1, 1) and (400, 300) to (0, 0). The size must not be
    // zero, which getCameraRay checks first.
    const float nx =
        (screen.x - static_cast<float>(viewport.getLeft())) / static_cast<float>(viewport.getWidth()) * 2.0f - 1.0f;
    const float ny =
        1.0f - (screen.y - static_cast<float>(viewport.getTop())) / static_cast<float>(viewport.getHeight()) * 2.0f;
    const Vector4 clip = inverse.transform(Vector4(nx, ny, screen.z, 1.0f));
    return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
}

// A clip coordinate is a row-vector point times one matrix column, so a test such as x + w >= 0 is
// itself a plane: a = 0, signA = 1, b = 3 gives the left side. Inside points satisfy normal.dot(p)
// >= d, since d is the negated constant term. Dividing both by the normal's length turns this into
// a world distance.
Plane frustumPlaneFromColumns(const Matrix4& m, int a, float signA, int b)
{
    const float* e = m.m;
    Vector3 normal(signA * e[a] + e[b], signA * e[4 + a] + e[4 + b], signA * e[8 + a] + e[8 + b]);
    float d = -(signA * e[12 + a] + e[12 + b]);
    const float length = normal.length();
    if (length > 0.0f)
    {
        normal /= length;
        d /= length;
    }
    return {normal, d};
}
}

// The start direction points from the start position (-150, 150, -150) at the world origin. Both
// dirty flags start set, so the first update builds everything.
Camera::Camera(std::uint8_t projectionMode, bool fixedYaw)
    : m_bFixedYaw(fixedYaw), m_nProjectionMode(projectionMode),
      m_direction(normalisedCameraVector(Vector3(150.0f, -150.0f, 150.0f))),
      m_nViewProjectionStamp(nextViewProjectionStamp())
{
    // Cameras may be made before the renderer; their size then stays 0 until set.
    if (const Renderer* renderer = Renderer::current())
    {
        if (const Viewport* viewport = renderer->getDefaultViewport())
        {
            m_nWidth = viewport->getWidth();
            m_nHeight = viewport->getHeight();
        }
    }
    if (m_nWidth != 0 && m_nHeight != 0)
        m_fAspectRatio = static_cast<float>(m_nWidth) / static_cast<float>(m_nHeight);
}

Camera::~Camera()
{
    // For the active camera the slot must be reassigned by hand, because getDefaultCamera fills it
    // only when it is null and here it still holds this.
    if (s_pActive != this)
        return;
    // The shared values are the current camera's: they must not outlive the camera that goes.
    s_pActive = &getDefaultCamera();
    shareValuesOf(*s_pActive);
}

void Camera::shareValuesOf(const Camera& camera)
{
    s_sharedViewProjection = camera.m_viewProjectionMatrix;
    s_sharedViewPosition = camera.m_position;
    s_sharedViewMatrix = camera.m_viewMatrix;
}

Camera& Camera::getDefaultCamera()
{
    // Lives as long as the program: never destroyed, so no exit-time order can reach a dead one.
    static Camera* const defaultCamera = [] {
        Camera* camera = new Camera(Perspective, true);
        if (s_pActive == nullptr)
            s_pActive = camera;
        return camera;
    }();
    return *defaultCamera;
}

Camera** Camera::getActiveCameraSlot()
{
    getActiveCamera();
    return &s_pActive;
}

void Camera::setPosition(const Vector3& position)
{
    m_previousPosition = m_position;
    m_position = position;
    m_bViewDirty = true;
}

void Camera::setTarget(const Vector3& target)
{
    if (m_bDetached)
        return;
    // Measured from the position held now, so a new position has to be set first. The target must
    // differ from it, as no axes can be derived from a zero direction.
    m_direction = normalisedCameraVector(target - m_position);
    m_bViewDirty = true;
}

void Camera::setDirection(const Vector3& direction)
{
    // Stored at the length given: the axes are normalised when derived, but updatePosOffset moves
    // along this vector as it stands, so its length scales that move.
    m_direction = direction;
    m_bViewDirty = true;
}

void Camera::setUp(const Vector3& up)
{
    m_up = up;
    m_bViewDirty = true;
}

void Camera::turn(Vector3 axis, float angle)
{
    m_direction = turnCameraVector(m_direction, axis, angle);
    m_up = turnCameraVector(m_up, axis, angle);
    m_bViewDirty = true;
}

void Camera::yaw(float angle)
{
    ZEPH_PROFILE_NAMED("ZEPH::Camera::yaw");
    turn(m_yawAxis, angle);
}

void Camera::pitch(float angle)
{
    ZEPH_PROFILE_NAMED("ZEPH::Camera::pitch");
    Vector3 axis = m_right;
    if (m_bViewDirty)
    {
        // m_right dates from the last update. After a yaw since then it would be the old axis, so
        // a fresh one is derived.
        Vector3 dir, up;
        calNewDirRightUp(dir, axis, up);
    }
    turn(axis, angle);
}

void Camera::roll(float angle)
{
    ZEPH_PROFILE_NAMED("ZEPH::Camera::roll");
    turn(m_direction, angle);
}

void Camera::rotate(const Vector3& axis, float angle)
{
    ZEPH_PROFILE_NAMED("ZEPH::Camera::rotate");
    turn(axis, angle);
}

void Camera::move(const Vector3& delta)
{
    m_position += delta;
    m_bViewDirty = true;
}

// Builds a right-handed basis: direction (0, 0, -1) with axis (0, 1, 0) gives right (1, 0, 0) and
// up (0, 1, 0). A fixed yaw takes the yaw axis as reference, which keeps the horizon level. A
// direction parallel to the reference makes the cross product zero, and right and up with it.
void Camera::calNewDirRightUp(Vector3& dir, Vector3& right, Vector3& up) const
{
    ZEPH_PROFILE_NAMED("ZEPH::Camera::calNewDirRightUp");
    dir = normalisedCameraVector(m_direction);
    const Vector3 axis = normalisedCameraVector(m_bFixedYaw ? m_yawAxis : m_up);
    right = normalisedCameraVector(dir.cross(axis));
    up = (-dir).cross(right);
}

void Camera::updateOriOffset(CameraOffset& offset)
{
    ZEPH_PROFILE_NAMED("ZEPH::Camera::updateOriOffset");
    if (!offset.rotationPending)
        return;
    // The order matters: the second turn uses an up that the first has already rolled, while
    // m_right is still the one update stored before the offsets. The record is then emptied, so a
    // rotation is applied once.
    turn(m_direction, offset.rotation.x);
    turn(m_up, offset.rotation.y);
    turn(m_right, offset.rotation.z);
    offset.rotation = Vector3(0.0f, 0.0f, 0.0f);
    offset.rotationPending = false;
}

void Camera::updatePosOffset(CameraOffset& offset)
{
    if (!offset.translationPending)
        return;
    const Vector3& t = offset.translation;
    // The components follow the camera's axes, not the world's. With direction (0, 0, -1), up (0,
    // 1, 0) and right (1, 0, 0), a translation of (5, 0, 2) moves the camera by (2, 0, -5).
    m_position += m_direction * t.x + m_up * t.y + m_right * t.z;
    offset.translation = Vector3(0.0f, 0.0f, 0.0f);
    offset.translationPending = false;
}

Vector3 Camera::offsetAlongAxes(const Vector3& worldMove) const
{
    // The axes the next update applies a translation along: its own direction, and the right
    // and up that it derives first (up stays the yaw axis with a fixed yaw).
    Vector3 dir, right, up;
    calNewDirRightUp(dir, right, up);
    const Vector3& a = m_direction;
    const Vector3& b = m_bFixedYaw ? m_up : up;
    const Vector3& c = right;
    // Cramer's rule on a * x + b * y + c * z = worldMove.
    const float det = a.dot(b.cross(c));
    if (std::fabs(det) < 1e-12f)
        return {0.0f, 0.0f, 0.0f};
    // With the same three axes as a plain unturned camera, direction (0, 0, -1), up (0, 1, 0) and
    // right (1, 0, 0), a world move of (2, 3, 4) gives (-4, 3, 2). Dot products alone would not
    // do, since with a fixed yaw direction and up need not be perpendicular.
    return {worldMove.dot(b.cross(c)) / det, a.dot(worldMove.cross(c)) / det, a.dot(b.cross(worldMove)) / det};
}

void Camera::buildProjection(Matrix4& out, float fov) const
{
    const float n = m_fNearClip;
    const float f = m_fFarClip;
    const Renderer* renderer = Renderer::current();
    Matrix4 built = Matrix4::ZERO;
    if (m_nProjectionMode != Perspective)
    {
        // The orthographic size is half the visible height: size 5 at ratio 2 shows 10 units by
        // 20. Size 0 falls back to one world unit per pixel of height.
        const float h = m_fOrthographicSize != 0.0f ? 2.0f * m_fOrthographicSize : static_cast<float>(m_nHeight);
        const float w = h * m_fAspectRatio;
        built.m[0] = 2.0f / w;
        built.m[5] = 2.0f / h;
        built.m[10] = 1.0f / (n - f);
        built.m[14] = n / (n - f);
        built.m[15] = 1.0f;
        // Without a renderer the matrix keeps the engine's 0..1 depth range.
        if (renderer != nullptr)
            renderer->convertOrthoMatrix(out, built, n, f);
        else
            out = built;
        return;
    }
    // After the divide by w, which is -z here, view z = -n lands on depth 0 and z = -f on depth 1.
    // For a field of view of 0.7853982, t is about 0.4142 and m[5] about 2.414.
    const float t = std::tan(fov * 0.5f);
    built.m[0] = 1.0f / (t * m_fAspectRatio);
    built.m[5] = 1.0f / t;
    built.m[10] = f / (n - f);
    built.m[11] = -1.0f;
    built.m[14] = n * f / (n - f);
    if (renderer != nullptr)
        renderer->convertProjectionMatrix(out, built);
    else
        out = built;
}

void Camera::buildFrustum(const Vector3& dir)
{
    float hn, wn, hf, wf;
    if (m_nProjectionMode == Perspective)
    {
        const float t = std::tan(m_fFov * 0.5f);
        hn = m_fNearClip * t;
        hf = m_fFarClip * t;
    }
    else
    {
        // The same half height that buildProjection uses, equal at both ends because an
        // orthographic view does not widen with distance.
        hn = hf = m_fOrthographicSize != 0.0f ? m_fOrthographicSize : static_cast<float>(m_nHeight) * 0.5f;
    }
    wn = hn * m_fAspectRatio;
    wf = hf * m_fAspectRatio;
    const Vector3& r = m_right;
    const Vector3& u = m_up;
    const Vector3 cn = m_position + dir * m_fNearClip;
    const Vector3 cf = m_position + dir * m_fFarClip;
    m_frustumCorners = {cn - r * wn + u * hn, cn + r * wn - u * hn, cn - r * wn - u * hn, cn + r * wn + u * hn,
                        cf - r * wf + u * hf, cf + r * wf - u * hf, cf - r * wf - u * hf, cf + r * wf + u * hf};

    const Matrix4& m = m_viewProjectionMatrix;
    m_frustumPlanes[NearPlane] = frustumPlaneFromColumns(m, 2, 1.0f, 3);
    m_frustumPlanes[FarPlane] = frustumPlaneFromColumns(m, 2, -1.0f, 3);
    m_frustumPlanes[LeftPlane] = frustumPlaneFromColumns(m, 0, 1.0f, 3);
    m_frustumPlanes[RightPlane] = frustumPlaneFromColumns(m, 0, -1.0f, 3);
    m_frustumPlanes[TopPlane] = frustumPlaneFromColumns(m, 1, -1.0f, 3);
    m_frustumPlanes[BottomPlane] = frustumPlaneFromColumns(m, 1, 1.0f, 3);
}

void Camera::update()
{
    ZEPH_PROFILE_NAMED("ZEPH::Camera::update");
    Vector3 dir, right, up;
    calNewDirRightUp(dir, right, up);
    // Must come before the offsets, which move along m_right and m_up. With a fixed yaw m_up keeps
    // its stored value.
    m_right = right;
    if (!m_bFixedYaw)
        m_up = up;

    const bool rebuilt = m_bViewDirty || m_bProjectionDirty;
    if (m_bViewDirty)
    {
        // All rotations go before any translation, so that translations follow the turned
        // direction and up. A pending record does not mark the view dirty by itself: until
        // something does, it waits.
        for (CameraOffset& offset : m_offsets)
            updateOriOffset(offset);
        Vector3 right2, up2;
        calNewDirRightUp(dir, right2, up2);
        const Vector3 z = -dir;
        for (CameraOffset& offset : m_offsets)
            updatePosOffset(offset);
        const Vector3 x = m_bMirrored ? -m_right : m_right;
        // Points are row vectors, so the camera's axes stand in the columns and the last row
        // brings the camera's position to the origin.
        m_viewMatrix = {x.x, up2.x, z.x, 0.0f,
                        x.y, up2.y, z.y, 0.0f,
                        x.z, up2.z, z.z, 0.0f,
                        -m_position.dot(x), -m_position.dot(up2), -m_position.dot(z), 1.0f};
        // Built from the unmirrored axes, because a quaternion cannot hold a reflection.
        m_orientation = Quaternion::fromAxes(right2, up2, z);
    }
    if (m_bProjectionDirty)
    {
        // An automatic ratio follows the size here, with 1 when either dimension is 0; a ratio
        // fixed by setAspectRatio is left alone.
        if (m_bAutoAspect)
            m_fAspectRatio = m_nWidth != 0 && m_nHeight != 0
                                 ? static_cast<float>(m_nWidth) / static_cast<float>(m_nHeight)
                                 : 1.0f;
        buildProjection(m_projectionMatrix, m_fFov);
        if (m_nProjectionMode == Perspective)
            buildProjection(m_secondProjectionMatrix, m_fFov2);
        else
            m_secondProjectionMatrix = m_projectionMatrix;
    }
    // With nothing dirty the stamp stays the same, so holders of results made from the matrix can
    // keep them.
    if (!rebuilt)
        return;
    m_bViewDirty = false;
    m_bProjectionDirty = false;
    // Has to precede buildFrustum, which reads its planes from this matrix.
    m_viewProjectionMatrix = m_viewMatrix * m_projectionMatrix;
    m_nViewProjectionStamp = nextViewProjectionStamp();
    buildFrustum(dir);
    // Always the current camera's values, whichever camera was updated.
    shareValuesOf(*getActiveCamera());
    Renderer::setCurrentViewProjection(&s_sharedViewProjection);
}

void Camera::setActive()
{
    if (getActiveCamera() == this)
        return;
    // Must be set before update, which shares the values of whichever camera the slot holds.
    // update returns early when nothing is dirty, so the values are shared once more after it.
    s_pActive = this;
    update();
    shareValuesOf(*this);
}

void Camera::getCameraRay(Ray& ray, const Vector2& screen)
{
    const Renderer* renderer = Renderer::current();
    getCameraRay(ray, screen, renderer != nullptr ? renderer->getDefaultViewport() : nullptr);
}

void Camera::getCameraRay(Ray& ray, const Vector2& screen, Viewport* viewport)
{
    ZEPH_PROFILE_NAMED("ZEPH::Camera::getCameraRay");
    const Renderer* renderer = Renderer::current();
    float depthRange[2] = {0.0f, 1.0f};
    if (renderer != nullptr)
        renderer->getDepthRange(depthRange);
    // Both points start at the camera, so with no renderer and a viewport of zero size the ray
    // begins there with a zero direction.
    Vector3 origin = m_position;
    Vector3 farPoint = m_position;
    const Vector3 nearScreen(screen.x, screen.y, depthRange[0]);
    const Vector3 farScreen(screen.x, screen.y, depthRange[1]);
    if (renderer != nullptr)
    {
        renderer->unprojectFromScreen(origin, nearScreen, m_viewProjectionMatrix, viewport);
        renderer->unprojectFromScreen(farPoint, farScreen, m_viewProjectionMatrix, viewport);
    }
    else
    {
        // Before the renderer exists the camera's own size stands for the viewport.
        const Viewport own(0, 0, m_nWidth, m_nHeight);
        const Viewport& used = viewport != nullptr ? *viewport : own;
        if (used.getWidth() != 0 && used.getHeight() != 0)
        {
            origin = unprojectWithoutRenderer(nearScreen, m_viewProjectionMatrix, used);
            farPoint = unprojectWithoutRenderer(farScreen, m_viewProjectionMatrix, used);
        }
    }
    ray.origin = origin;
    ray.direction = normalisedCameraVector(farPoint - origin);
}

void Camera::clearRenderGroups()
{
    for (const std::shared_ptr<CameraRenderGroup>& group : m_renderGroups)
        if (group)
            group->renderables.clear();
}

void Camera::addToRenderGroup(Renderable* renderable, const std::string& name)
{
    for (const std::shared_ptr<CameraRenderGroup>& group : m_renderGroups)
    {
        if (group && group->name == name)
        {
            // A renderable added twice is listed twice.
            group->renderables.push_back(renderable);
            return;
        }
    }
}

void Camera::setFov(float fov)
{
    if (storeCameraFloatChange(m_fFov, fov))
        m_bProjectionDirty = true;
}

void Camera::setFov2(float fov)
{
    if (storeCameraFloatChange(m_fFov2, fov))
        m_bProjectionDirty = true;
}

void Camera::setNearClip(float nearClip)
{
    if (storeCameraFloatChange(m_fNearClip, nearClip))
        m_bProjectionDirty = true;
}

void Camera::setFarClip(float farClip)
{
    if (storeCameraFloatChange(m_fFarClip, farClip))
        m_bProjectionDirty = true;
}

void Camera::setOrthographicSize(float size)
{
    if (storeCameraFloatChange(m_fOrthographicSize, size))
        m_bProjectionDirty = true;
}

void Camera::setAspectRatio(float ratio)
{
    // Passing the ratio already in use counts as no change and leaves the automatic ratio on.
    if (storeCameraFloatChange(m_fAspectRatio, ratio))
        m_bAutoAspect = false;
}

void Camera::setWidth(std::uint32_t width)
{
    if (width == m_nWidth)
        return;
    m_nWidth = width;
    m_bProjectionDirty = true;
}

void Camera::setHeight(std::uint32_t height)
{
    if (height == m_nHeight)
        return;
    m_nHeight = height;
    // Height matters twice: in the automatic ratio, and as the orthographic view height when the
    // size is 0.
    m_bProjectionDirty = true;
}

void Camera::setProjectionMode(std::uint8_t mode)
{
    if (mode == m_nProjectionMode)
        return;
    m_nProjectionMode = mode;
    m_bProjectionDirty = true;
}

void Camera::setMirrored(bool mirrored)
{
    if (mirrored == m_bMirrored)
        return;
    m_bMirrored = mirrored;
    m_bViewDirty = true;
}

void Camera::setYawAxis(const Vector3& axis)
{
    // Kept at the length given. calNewDirRightUp normalises it, but yaw turns about it as it is,
    // so yaw needs a unit axis.
    m_yawAxis = axis;
    m_bViewDirty = true;
}
}
