/*
 * Registers each gizmo in a process-wide list on construction and drops it on destruction, so
 * script handles and raw pointers can be checked against what is still alive. A second list holds
 * the hosts, which receive the drag flag and are told when a gizmo goes; the first of them also
 * receives the drawables. For a frame, renderRenderables opens each drawable, lets
 * updateRenderable fill it and queues it, with updateAxisParts as the shared filling step. The
 * static functions towards the end turn window points into rays, convert between pixels and world
 * units, and measure rays against handle shapes.
 */
#include "engine/gizmo/GizmoTransformBase.h"

#include "engine/gizmo/GizmoHost.h"
#include "engine/gizmo/GizmoMeshParts.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/log/Log.h"
#include "engine/script/HandleGeneration.h"
#include "engine/math/Matrix3.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// The ray tests compare this with a squared sine when directions have unit length, so lines within
// about 0.00035 radians (0.02 degrees) count as parallel. lookAtMatrix compares it with a plain
// length.
constexpr float kParallelEpsilon = 1.1920929e-7f;

// Built at the first call, so a gizmo constructed during static initialisation still finds a ready
// list.
std::vector<GizmoTransformBase*>& liveGizmos()
{
    static std::vector<GizmoTransformBase*> live;
    return live;
}

// The next handle to give: rising over the process's life, never given twice.
std::uint32_t s_nNextScriptHandle = 1;

// The order matters: the front host gets the drawables, and scriptEngine asks from the front on.
std::vector<GizmoHost*>& hosts()
{
    static std::vector<GizmoHost*> list;
    return list;
}

// The axis must have length 1, or the result is no unit quaternion. The components go w first: 90
// degrees about Y halve to 45 and give {0.707, 0, 0.707, 0}, which takes +Z to +X.
Quaternion turn(const Vector3& axis, float degrees)
{
    const float half = degrees * 0.01745329f * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Matrix4 rotationMatrix(const Quaternion& q)
{
    Matrix4 m;
    m.fromQuaternion(q);
    return m;
}
}

std::array<Vector3, GizmoTransformBase::ColourCount> GizmoTransformBase::s_colours{
    {{1.0f, 0.271f, 0.306f}, {0.231f, 0.839f, 0.596f}, {0.349f, 0.502f, 1.0f}, {1.0f, 0.847f, 0.086f}}};

// The loops over axes run to m_axisCount, not to the argument: a count of 4 is stored as 0 and
// leaves a gizmo without handles.
GizmoTransformBase::GizmoTransformBase(std::uint64_t axisCount)
    : m_axisCount(axisCount == 3 || axisCount == 6 ? axisCount : 0)
{
    if (axisCount != m_axisCount)
        ZEPH_LOG_ERROR("gizmo axis count %llu is not 0, 3 or 6; taken as 0", static_cast<unsigned long long>(axisCount));
    // One element is allocated even without axes, so the pointer is not null. The orientations
    // must be filled before the matrices are made from them.
    m_axisOrientations.reset(new Quaternion[std::max<std::uint64_t>(m_axisCount, 1)]);
    makeAxisOrientations(m_axisOrientations.get(), m_axisCount);
    m_axisMatrices.reset(new Matrix4[std::max<std::uint64_t>(m_axisCount, 1)]);
    for (std::size_t i = 0; i < m_axisCount; ++i)
        m_axisMatrices[i] = rotationMatrix(m_axisOrientations[i]);
    m_nScriptHandle = LUA_REGISTER::takeScriptHandle(s_nNextScriptHandle);
    if (m_nScriptHandle == LUA_REGISTER::InvalidScriptHandle)
        ZEPH_LOG_ERROR("every gizmo handle has been given: the new gizmo is out of scripts' reach");
    liveGizmos().push_back(this);
}

// Walks a copy of the host list, so a host may add or remove hosts inside forgetGizmo without
// upsetting the loop. The drawables are deleted last, once each host has been told.
GizmoTransformBase::~GizmoTransformBase()
{
    // No touch end will come to clear it.
    if (m_bDragging)
        setDragFlag(false);
    // The hosts first, so no frame draws through a reference to a gizmo half gone.
    for (GizmoHost* host : std::vector<GizmoHost*>(hosts()))
        host->forgetGizmo(*this);
    // destroyAll depends on this step: its loop ends only when the list is empty.
    auto& live = liveGizmos();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (GizmoTransformRenderable* renderable : m_renderables)
        delete renderable;
}

void GizmoTransformBase::destroy()
{
    for (GizmoHost* host : hosts())
    {
        if (host->isCurrentGizmo(*this))
        {
            // Nothing of the gizmo may be used after this, and a second host with the same current
            // gizmo would delete it twice, hence the immediate return.
            delete this;
            return;
        }
    }
}

// Compares addresses and never reads through the pointer, so a pointer to a deleted gizmo may be
// asked about.
bool GizmoTransformBase::isLive(const GizmoTransformBase* gizmo)
{
    const auto& live = liveGizmos();
    return gizmo != nullptr && std::find(live.begin(), live.end(), gizmo) != live.end();
}

std::size_t GizmoTransformBase::liveCount() { return liveGizmos().size(); }

void GizmoTransformBase::destroyAll()
{
    // Each destructor takes its gizmo off the list.
    while (!liveGizmos().empty())
        delete liveGizmos().back();
}

GizmoTransformBase* GizmoTransformBase::fromScriptHandle(std::uint32_t handle)
{
    // A gizmo made after the handles ran out carries InvalidScriptHandle, and several may do so;
    // refusing that value keeps one from being found in place of another.
    for (GizmoTransformBase* gizmo : liveGizmos())
        if (handle != 0 && handle != LUA_REGISTER::InvalidScriptHandle && gizmo->m_nScriptHandle == handle)
            return gizmo;
    return nullptr;
}

// A host added twice is kept once, so it hears of each drag change once. Null is ignored.
void GizmoTransformBase::addHost(GizmoHost* host)
{
    if (host != nullptr && std::find(hosts().begin(), hosts().end(), host) == hosts().end())
        hosts().push_back(host);
}

void GizmoTransformBase::removeHost(GizmoHost* host)
{
    hosts().erase(std::remove(hosts().begin(), hosts().end(), host), hosts().end());
}

LUA_REGISTER::LuaEngine* GizmoTransformBase::scriptEngine()
{
    for (GizmoHost* host : hosts())
        if (LUA_REGISTER::LuaEngine* engine = host->gizmoScriptEngine())
            return engine;
    return nullptr;
}

// Unlike setDragging, which changes only this gizmo's member, this passes the value on to the
// hosts, even when it is unchanged.
void GizmoTransformBase::setDragFlag(bool dragging)
{
    m_bDragging = dragging;
    for (GizmoHost* host : hosts())
        host->setGizmoDragging(dragging);
}

bool GizmoTransformBase::setAxisColor(std::int64_t index, const Vector3& colour)
{
    // Tested while still signed: -1 cast to size_t would be a huge index. Index 3 is accepted and
    // changes the highlight, as setHighLightColor does.
    if (index < 0 || index >= static_cast<std::int64_t>(ColourCount))
    {
        ZEPH_LOG_ERROR("gizmo colour index %lld is outside 0 to %d", static_cast<long long>(index),
                       static_cast<int>(ColourCount) - 1);
        return false;
    }
    s_colours[static_cast<std::size_t>(index)] = colour;
    return true;
}

void GizmoTransformBase::setNode(const Matrix4& world)
{
    // The row-vector matrix's 3x3 part is the transpose of the column basis Matrix3 holds.
    Matrix3 basis;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            basis.m[row][column] = world.m[column * 4 + row];
    basis.orthonormalise();
    // A quaternion cannot express a mirror. Negating all nine entries flips the sign of a 3x3
    // determinant: diag(-1, 1, 1) becomes diag(1, -1, -1), a half turn about X.
    if (basis.determinant() < 0.0f)
        basis = basis * -1.0f;
    m_orientation = Quaternion::fromRotationMatrix(basis);
}

void GizmoTransformBase::copyCameraProjection(GizmoTransformShape& shape)
{
    if (const Camera* camera = Camera::getActiveCamera())
        shape.matProj = camera->getProjectionMatrix();
}

void GizmoTransformBase::copyCameraView(GizmoTransformShape& shape)
{
    if (const Camera* camera = Camera::getActiveCamera())
        shape.matView = camera->getViewMatrix();
}

// Entry i + 3 points opposite to entry i, which updateAxisParts relies on for its pairs. A count
// of 4 sets three entries and a count of 2 sets two, so out never needs room for more than count.
void GizmoTransformBase::makeAxisOrientations(Quaternion* out, std::size_t count)
{
    const Quaternion turns[6] = {turn(Vector3::UNIT_Y, 90.0f),  turn(Vector3::UNIT_X, -90.0f),
                                 Quaternion::IDENTITY,           turn(Vector3::UNIT_Y, -90.0f),
                                 turn(Vector3::UNIT_X, 90.0f),  turn(Vector3::UNIT_X, 180.0f)};
    const std::size_t set = count == 6 ? 6 : std::min<std::size_t>(count, 3);
    for (std::size_t i = 0; i < set; ++i)
        out[i] = turns[i];
}

void GizmoTransformBase::setProjectionMatrix(GizmoTransformRenderable& renderable) { copyCameraProjection(renderable); }

void GizmoTransformBase::setViewMatrix(GizmoTransformRenderable& renderable) { copyCameraView(renderable); }

void GizmoTransformBase::updateScale(GizmoTransformRenderable& renderable) { renderable.scale = 1.0f; }

// Each step is a virtual call, so a gizmo kind can replace the projection, the scale or the view
// alone.
void GizmoTransformBase::setCameraMatrices(GizmoTransformRenderable& renderable)
{
    setProjectionMatrix(renderable);
    updateScale(renderable);
    setViewMatrix(renderable);
}

// The drawables are rebuilt even when there is no host to take them. The host gets a plain pointer
// while the gizmo stays the owner, which is why the destructor calls forgetGizmo before deleting
// them.
void GizmoTransformBase::renderRenderables(float frameTime)
{
    for (GizmoTransformRenderable* renderable : m_renderables)
    {
        if (renderable == nullptr)
            continue;
        renderable->beginVertices();
        updateRenderable(frameTime, *renderable);
        renderable->endVertices();
        if (!hosts().empty())
            hosts().front()->queueGizmoRenderable(renderable);
    }
}

Matrix4 GizmoTransformBase::gizmoFrame() const
{
    Matrix4 translation;
    translation.makeTranslation(m_position);
    return rotationMatrix(m_orientation) * translation;
}

void GizmoTransformBase::updateAxisParts(GizmoTransformRenderable& renderable, std::int32_t selected,
                                         const bool* facesAway, const Matrix4& frame)
{
    // Only six parts give each axis two halves. With three, hiding a part that faces away would
    // leave its axis without a handle.
    const bool pairs = m_bShowFacingAxesOnly && m_axisCount > 3 && facesAway != nullptr;
    for (std::size_t i = 0; i < m_axisCount; ++i)
    {
        renderable.addInstanceMatrix(m_axisMatrices[i] * frame);
        // Parts i and i + 3 share an axis: selected 2 lights parts 1 and 4, and 0 lights none.
        const bool highlighted = static_cast<std::int32_t>(i % 3) + 1 == selected;
        renderable.setPartColor(i, s_colours[highlighted ? HighlightColour : i % 3]);
        if (pairs && i < 3)
        {
            // One half of each axis stays visible: facesAway[0] hides part 0 (+X) and shows part 3
            // (-X).
            renderable.setPartVisible(i, !facesAway[i]);
            renderable.setPartVisible(i + 3, facesAway[i]);
        }
    }
    setCameraMatrices(renderable);
}

Ray GizmoTransformBase::cameraRay(const Vector2& screen)
{
    Ray ray;
    if (Camera* camera = Camera::getActiveCamera())
    {
        camera->update();
        camera->getCameraRay(ray, screen);
    }
    return ray;
}

float GizmoTransformBase::pixelsToWorld(const Vector3& point, float pixels)
{
    const Camera* camera = Camera::getActiveCamera();
    return camera != nullptr ? pixelsToWorld(*camera, point, pixels) : 0.0f;
}

// The view's height at the point's distance is 2 * distance * tan(fov / 2), the angle in radians.
// At distance 10, with 90 degrees and 1000 pixels of height, 50 pixels cover 20 * 50 / 1000 = 1
// unit. A height of 0 gives 0 instead of a division by zero.
float GizmoTransformBase::pixelsToWorld(const Camera& camera, const Vector3& point, float pixels)
{
    const auto height = static_cast<std::int32_t>(camera.getHeight());
    if (height == 0)
        return 0.0f;
    return (point - camera.getPosition()).length() * 2.0f * std::tan(camera.getFov() * 0.5f) * pixels /
           static_cast<float>(height);
}

Vector3 GizmoTransformBase::worldToScreen(const Vector3& point)
{
    const Camera* camera = Camera::getActiveCamera();
    return camera != nullptr ? worldToScreen(*camera, point) : Vector3::ZERO;
}

// Window rows run downwards, so y is turned over: in an 800 by 600 view, (0, 0) after the division
// by w lands at (400, 300), and y = 1 lands on row 0.
Vector3 GizmoTransformBase::worldToScreen(const Camera& camera, const Vector3& point)
{
    const Vector4 clip = camera.getViewProjectionMatrix().transform(Vector4(point.x, point.y, point.z, 1.0f));
    const float width = static_cast<float>(static_cast<std::int32_t>(camera.getWidth()));
    const float height = static_cast<float>(static_cast<std::int32_t>(camera.getHeight()));
    const float ndcX = clip.x / clip.w, ndcY = clip.y / clip.w;
    return {(ndcX + 1.0f) * width * 0.5f, height * (1.0f - (ndcY + 1.0f) * 0.5f), 0.0f};
}

// Needs a unit direction: b is then the distance along the ray to the centre's foot, and c - b * b
// the squared distance from the line. For a ray from the origin along +Z and a centre at (0, 3,
// 4), 25 - 16 = 9, so a radius of 3 just hits.
bool GizmoTransformBase::rayHitsSphere(const Ray& ray, const Sphere& sphere)
{
    const Vector3 v = sphere.centre - ray.origin;
    const float b = v.dot(ray.direction);
    const float c = v.squaredLength();
    const float r2 = sphere.radius * sphere.radius;
    // A centre behind the origin means a miss only from outside the sphere; a ray that starts
    // inside must cross the surface.
    if (b < 0.0f && c > r2)
        return false;
    return r2 >= c - b * b;
}

// Finds the s and t that bring start + u * s and the ray's point at t closest together, first as
// endless lines, then with t held at 0 or more and s within 0 to 1.
Vector3 GizmoTransformBase::closestPointOnSegment(const Ray& ray, const Vector3& start, const Vector3& end,
                                                  float& rayT)
{
    const Vector3 u = end - start;
    const Vector3 w = ray.origin - start;
    const float a = ray.direction.dot(ray.direction);
    const float b = ray.direction.dot(u);
    const float c = u.dot(u);
    const float d = ray.direction.dot(w);
    const float e = u.dot(w);
    // c - b^2 for a unit direction: the segment's length across the ray, squared.
    const float denominator = a * c - b * b;
    float s = 0.0f;
    float t = 0.0f;
    // A segment of zero length also ends up here, since b and c are 0. Past this test c is above
    // 0, so e / c cannot divide by zero.
    if (denominator < kParallelEpsilon)
    {
        s = 0.0f;
        t = std::max(0.0f, -d / a);
    }
    else
    {
        t = (b * e - c * d) / denominator;
        s = (a * e - b * d) / denominator;
        if (t < 0.0f)
        {
            // The ray's origin is its nearest point: the segment point nearest the origin.
            t = 0.0f;
            s = e / c;
        }
        if (s < 0.0f || s > 1.0f)
        {
            s = std::clamp(s, 0.0f, 1.0f);
            // The ray point nearest the clamped segment point.
            t = std::max(0.0f, (start + u * s - ray.origin).dot(ray.direction) / a);
        }
    }
    rayT = t;
    return start + u * s;
}

// rayT is where the ray passes nearest the segment, not where it enters the surface, and it is
// written on a miss too. The strict comparison makes a graze at exactly the radius a miss.
bool GizmoTransformBase::rayHitsCapsule(const Ray& ray, const Capsule& capsule, float& rayT)
{
    const Vector3 onSegment = closestPointOnSegment(ray, capsule.start, capsule.end, rayT);
    return capsule.radius * capsule.radius > (ray.getPoint(rayT) - onSegment).squaredLength();
}

bool GizmoTransformBase::rayHitsCapsule(const Ray& ray, const Capsule& capsule)
{
    float rayT = 0.0f;
    return rayHitsCapsule(ray, capsule, rayT);
}

// When the ray meets the circle's plane, the distance is measured within that plane: a crossing 5
// from the centre of a circle of radius 3 gives 2. Otherwise it runs from the chosen circle point
// across to the ray's line, which needs a unit direction.
float GizmoTransformBase::rayCircleDistance(const Ray& ray, const Circle& circle, Vector3& closest)
{
    const float t = (circle.normal.dot(circle.centre) - circle.normal.dot(ray.origin)) / circle.normal.dot(ray.direction);
    if (t >= 0.0f)
    {
        const Vector3 p = ray.getPoint(t);
        closest = circle.centre + GizmoMeshParts::unitOrSelf(p - circle.centre) * circle.radius;
        return (closest - p).length();
    }
    // Plane behind or parallel (t not a number): the circle point toward the ray's origin.
    const Vector3 toOrigin = GizmoMeshParts::unitOrSelf(ray.origin - circle.centre);
    const Vector3 inPlane = GizmoMeshParts::unitOrSelf(toOrigin - circle.normal * toOrigin.dot(circle.normal));
    closest = circle.centre + inPlane * circle.radius;
    return (closest - ray.origin).cross(ray.direction).length();
}

// Both directions must be unit length; e is then the squared sine of their angle. For the X axis
// and a ray from (3, 1, 5) along -Z, wl = 3, wd = -5 and d = 0, so rayT = 5 and lineT = 3. The
// line runs both ways, so lineT may be negative.
void GizmoTransformBase::rayLineParams(const Ray& ray, const Line& line, float& rayT, float& lineT)
{
    const Vector3 w = ray.origin - line.origin;
    const float d = line.direction.dot(ray.direction);
    const float e = 1.0f - d * d;
    const float wl = w.dot(line.direction);
    const float wd = w.dot(ray.direction);
    if (e >= kParallelEpsilon)
    {
        rayT = (wl * d - wd) / e;
        lineT = (wl - wd * d) / e;
    }
    else
    {
        // Parallel lines have no single nearest pair, so the ray's origin is taken and projected
        // onto the line.
        rayT = 0.0f;
        lineT = wl;
    }
    rayT = std::max(rayT, 0.0f);
}

// For the plane y = 2 and a ray going straight down from height 10, t = (2 - 10) / -1 = 8. t is
// written even when the result is false.
bool GizmoTransformBase::rayPlaneDistance(const Ray& ray, const PickPlane& plane, float& t)
{
    t = (plane.d - plane.normal.dot(ray.origin)) / plane.normal.dot(ray.direction);
    return t >= 0.0f;
}

Matrix4 GizmoTransformBase::lookAtMatrix(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    const Vector3 z = GizmoMeshParts::unitOrSelf(target - eye);
    const auto across = [&z](const Vector3& v) { return v - z * v.dot(z); };
    Vector3 y = across(up);
    // An up vector along the view direction leaves nothing across it. X fails as well only when
    // the view runs along X, and then Z lies across it.
    if (y.length() < kParallelEpsilon)
        y = across(Vector3::UNIT_X);
    if (y.length() < kParallelEpsilon)
        y = across(Vector3::UNIT_Z);
    y.normalise();
    const Vector3 x = y.cross(z);
    // Columns x, y, z, eye: the frame's inverse is the world-to-frame matrix (row vectors).
    Matrix4 m{x.x, y.x, z.x, eye.x, x.y, y.y, z.y, eye.y, x.z, y.z, z.z, eye.z, 0.0f, 0.0f, 0.0f, 1.0f};
    m.inverse();
    return m;
}
}
