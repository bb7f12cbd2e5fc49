/*
 * Follows one light through a link, draws its extent and turns drags on its handles into script
 * events. refreshFromLight copies the light into members, which both the shape and the pick
 * handles are computed from. A drag steps one of these members and sends the new value, and the
 * next refresh overwrites it with what the light then holds. touchMove does nothing until
 * touchBegin has hit a handle, and each move is measured from the touch stored before it.
 */
#include "engine/gizmo/GizmoLight.h"

#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/log/Log.h"

#include <cmath>
#include <limits>

namespace ZEPH
{
namespace
{
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// Half of this is 89.5 degrees, which keeps the tangent of the half angle finite and positive; at
// 180 it would blow up.
constexpr float kLargestAngle = 179.0f;
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// The light shapes written into the gizmo's drawable.
class RenderableSink : public GizmoVertexSink
{
public:
    // Holds only a reference, so the drawable must outlive the sink.
    explicit RenderableSink(GizmoTransformRenderable& renderable) : m_renderable(renderable) {}
    bool lockVertices(std::uint32_t n, float*& out) override { return m_renderable.lockVertices(n, out); }
    void setIndices(const std::vector<std::uint16_t>& indices) override { m_renderable.setIndices(indices); }

private:
    GizmoTransformRenderable& m_renderable;
};

const char* propertyOf(std::int32_t handle)
{
    switch (handle)
    {
    case GizmoLight::RangeHandle:
        return "lightRange";
    case GizmoLight::AngleHandle:
        return "lightAngle";
    case GizmoLight::WidthHandle:
        return "lightWidth";
    default:
        return "lightLength";
    }
}
}

GizmoLight* GizmoLight::create(GizmoLightLink* link)
{
    auto* gizmo = new GizmoLight(link);
    GizmoTransformRenderable* renderable = GizmoTransformRenderable::create(0);
    if (renderable == nullptr)
    {
        ZEPH_LOG_ERROR("GizmoLight::create: no drawable");
        delete gizmo;
        return nullptr;
    }
    gizmo->m_renderables.push_back(renderable);
    return gizmo;
}

GizmoLight::GizmoLight(GizmoLightLink* link) : GizmoTransformBase(0), m_pLink(link)
{
    // Corner indices of each face, and the faces' normals, as the cubes are drawn.
    static constexpr std::array<std::array<std::int32_t, 4>, 6> faces{
        {{0, 1, 5, 4}, {2, 3, 7, 6}, {1, 5, 7, 3}, {0, 4, 6, 2}, {0, 1, 3, 2}, {4, 5, 7, 6}}};
    for (auto& cube : m_cubeFaces)
        cube = faces;
    // The order must match the faces above. Corners 1, 5, 7 and 3 all have bit 0 set, which
    // buildCube puts at negative z, so the third normal is -Z.
    m_faceNormals = {Vector3::UNIT_X, -Vector3::UNIT_X, -Vector3::UNIT_Z,
                     Vector3::UNIT_Z, Vector3::UNIT_Y,  -Vector3::UNIT_Y};
}

GizmoLight::~GizmoLight() = default;

// The gizmo may be deleted when this returns, so a caller must not use it afterwards.
void GizmoLight::destroy()
{
    // Without a link no world holds the light gizmos: the gizmo goes as any gizmo does.
    if (m_pLink == nullptr)
    {
        GizmoTransformBase::destroy();
        return;
    }
    // The destructor drops every other reference the hosts keep.
    if (m_pLink->releaseLightGizmo(*this))
        delete this;
}

bool GizmoLight::readLight(GizmoLightState& out) const
{
    return m_pLink != nullptr && m_nLightInstanceId != NoLight && m_pLink->readLight(m_nLightInstanceId, out);
}

bool GizmoLight::refreshFromLight()
{
    GizmoLightState light;
    if (!readLight(light))
        return false;
    m_position = light.position;
    m_orientation = light.rotation;
    m_fWidth = light.width;
    m_fLength = light.length;
    m_fRange = light.range;
    m_fAngle = light.angle;
    m_lightType = light.type;
    return true;
}

void GizmoLight::render(float frameTime)
{
    // A gizmo whose light is gone draws nothing.
    if (!refreshFromLight())
        return;
    renderRenderables(frameTime);
    m_ringCopies = 0;
}

void GizmoLight::updateRenderable(float, GizmoTransformRenderable& renderable)
{
    renderable.clearInstanceMatrices();
    const Matrix4 frame = gizmoFrame();
    // A point light draws the same ring and cube three times, once per axis; the other kinds need
    // one instance.
    const std::size_t parts = m_lightType == Point ? 3 : 1;
    for (std::size_t i = 0; i < parts; ++i)
    {
        renderable.addInstanceMatrix(lookAtMatrix(Vector3::ZERO, m_axes[i].direction, Vector3::UNIT_Y) * frame);
        renderable.setPartColor(i, ShapeColour);
    }
    setCameraMatrices(renderable);
    RenderableSink sink(renderable);
    buildShape(sink);
}

// The light spreads along the diagonal, and both sides grow by the same factor p / k, which keeps
// their proportion. With width 2, length 2, range 5 and angle 45, k is about 2.83 and p about
// 6.97, so each side becomes about 4.93.
GizmoLight::FarRectangle GizmoLight::farRectangle() const
{
    const float k = std::sqrt(m_fWidth * m_fWidth + m_fLength * m_fLength);
    const float p = k + 2.0f * m_fRange * std::tan(m_fAngle * 0.5f * kRadiansPerDegree);
    // A light of no width and length spreads into a square of diagonal p.
    if (k == 0.0f)
        return {p / std::sqrt(2.0f), p / std::sqrt(2.0f)};
    return {m_fWidth * p / k, m_fLength * p / k};
}

bool GizmoLight::touchBegin(const Vector2& screen)
{
    // The scene manager's probe already picked: the input handler's own begin keeps its handle.
    if (m_bHit)
        return true;
    m_bTouching = true;
    m_bHit = pick(screen);
    return m_bHit;
}

bool GizmoLight::pick(const Vector2& screen)
{
    GizmoLightState light;
    // The state read here only shows that the light still exists; the handles are placed from the
    // members.
    if (m_position == Vector3::INVALID || !readLight(light))
        return false;
    const Ray ray = cameraRay(screen);
    const float s = m_fHandleHalfSize;
    const Vector3& o = m_position;
    const Vector3 x = m_orientation.rotate(m_axes[0].direction);
    const Vector3 y = m_orientation.rotate(m_axes[1].direction);
    const Vector3 z = m_orientation.rotate(m_axes[2].direction);
    const Vector3 rangeCentre = o - y * (s * 0.5f + m_fRange);

    struct Candidate
    {
        Vector3 centre;
        std::int32_t handle;
    };
    std::array<Candidate, 4> candidates{};
    std::size_t count = 0;
    switch (m_lightType)
    {
    case Spot:
        candidates[count++] = {rangeCentre, RangeHandle};
        candidates[count++] = {rangeCentre + x * (m_fRange * std::tan(m_fAngle * 0.5f * kRadiansPerDegree)),
                               AngleHandle};
        break;
    case Point:
        for (const Vector3& axis : {x, y, z})
            candidates[count++] = {o + axis * (s * 0.5f + m_fRange), RangeHandle};
        break;
    case Area:
    {
        const FarRectangle far = farRectangle();
        candidates[count++] = {rangeCentre, RangeHandle};
        candidates[count++] = {o - y * m_fRange + x * ((far.width + s) * 0.5f) + z * (far.length * 0.5f), AngleHandle};
        candidates[count++] = {o + x * (s * 0.5f - m_fWidth * 0.5f), WidthHandle};
        candidates[count++] = {o + x * (s * 0.5f) + z * (m_fLength * 0.5f), LengthHandle};
        break;
    }
    default:
        break;
    }
    // The first hit in list order wins, not the nearest one, so the order of the candidates
    // decides where handles overlap. A directional light has no candidates and is never hit.
    for (std::size_t i = 0; i < count; ++i)
    {
        if (rayHitsSphere(ray, Sphere(candidates[i].centre, 2.0f * s)))
        {
            // The first move is measured from this point.
            m_lastTouch = screen;
            m_pickedHandle = candidates[i].handle;
            return true;
        }
    }
    return false;
}

float GizmoLight::stepped(float value, float step, float upper)
{
    float result = value + step;
    if (result > upper)
        result = upper;
    // The negated test also catches a value that is not a number and turns it into 0. With an
    // upper limit of 179, 178 + 5 gives 179, and 2 - 3 gives 0.
    if (!(result >= 0.0f))
        result = 0.0f;
    return result;
}

void GizmoLight::touchMove(const Vector2& t)
{
    if (!m_bHit)
        return;
    GizmoLightState light;
    // The light may have gone since the pick: then nothing is dragged or sent.
    if (readLight(light))
    {
        float* value = nullptr;
        // The light's kind can change while a handle is held. A handle that the new kind lacks
        // leaves value null, and no event is sent.
        const bool ranged = m_lightType == Spot || m_lightType == Point || m_lightType == Area;
        const bool cone = m_lightType == Spot || m_lightType == Area;
        if (m_pickedHandle == RangeHandle && ranged)
        {
            m_fRange = stepped(m_fRange, dragWorld(t), kUnbounded);
            value = &m_fRange;
        }
        else if (m_pickedHandle == AngleHandle && cone)
        {
            // The spot's cone follows the touch's height, a degree a pixel, widening downward.
            const float step = m_lightType == Spot ? t.y - m_lastTouch.y : dragWorld(t);
            m_fAngle = stepped(m_fAngle, step, kLargestAngle);
            value = &m_fAngle;
        }
        else if ((m_pickedHandle == WidthHandle || m_pickedHandle == LengthHandle) && m_lightType == Area)
        {
            // Pixels are halved and added without conversion to world length: a step of 4 pixels
            // takes 2.0 to 4.0.
            value = m_pickedHandle == WidthHandle ? &m_fWidth : &m_fLength;
            *value = stepped(*value, 0.5f * dragPixels(t), kUnbounded);
        }
        // Stored only after the step, because dragWorld and dragPixels still need the previous
        // touch.
        m_lastTouch = t;
        if (value != nullptr)
            callScriptEvent("light_gizmo_event_move", propertyOf(m_pickedHandle), *value, m_nLightInstanceId);
        return;
    }
    m_lastTouch = t;
}

void GizmoLight::touchEnded(const Vector2&)
{
    // The handle stays: it is read only while a touch holds it.
    m_bTouching = false;
    m_bHit = false;
}

void GizmoLight::touchCancel(const Vector2&) { ZEPH_LOG_DEBUG("GizmoLight::touchCancel"); }

// With c = (100, 100) and t = (100, 200) the ratio is 20000 / 400000000 = 0.00005, so worldStep
// with the threshold 0.7071 returns dy. A touch exactly on the centre or at y = 0 gives 0 / 0,
// which is not a number.
float GizmoLight::dragRatio(const Vector2& t, const Vector3& c)
{
    const float ux = t.x - c.x;
    const float uy = t.y - c.y;
    // Not a normalised cosine: the rule's own scale, which a touch's distance from the top row
    // and from the centre both shape.
    return uy * t.y / ((ux * ux + uy * uy) * t.y * t.y);
}

// The bands choose which move counts and its sign. A touch level with the centre has ratio 0 and
// gives no step.
float GizmoLight::worldStep(float r, float h, float dx, float dy)
{
    if (r > h)
        return -dx;
    if (r > 0.0f && r < h)
        return dy;
    if (r > -h && r < 0.0f)
        return dx;
    if (r < -h)
        return -dy;
    // On a boundary, or not a number.
    return 0.0f;
}

// Away from the centre counts as growth: with c.x = 100, a ratio below h and a touch moving from x
// = 70 to 60, ex is -10 and the step is +10.
float GizmoLight::pixelStep(float r, float h, const Vector2& t, const Vector3& c, float ex, float ey)
{
    if (r > h)
        return t.y > c.y ? ey : (t.y < c.y ? -ey : 0.0f);
    if (r < h)
    {
        if (t.x > c.x)
            return ex;
        if (t.x < c.x)
            return -ex;
        return r > -h && r < 0.0f ? ex : 0.0f;
    }
    return 0.0f;
}

float GizmoLight::dragWorld(const Vector2& t) const
{
    const Vector3 c = worldToScreen(m_position);
    // The pixel moves are converted at the gizmo's own position.
    const float dx = pixelsToWorld(m_position, t.x - m_lastTouch.x);
    const float dy = pixelsToWorld(m_position, t.y - m_lastTouch.y);
    return worldStep(dragRatio(t, c), m_fDragCosThreshold, dx, dy);
}

float GizmoLight::dragPixels(const Vector2& t) const
{
    const Vector3 c = worldToScreen(m_position);
    return pixelStep(dragRatio(t, c), m_fDragCosThreshold, t, c, t.x - m_lastTouch.x, t.y - m_lastTouch.y);
}
}
