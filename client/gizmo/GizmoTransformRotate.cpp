/*
 * Draws three rotation rings with a marker and angle ticks, and turns a drag round one of them
 * into snapped degrees for scripts. pick() finds the ring under a ray and sets the grab direction
 * and start angle; touchMove() measures a signed angle from that grab and reports it, leaving
 * m_orientation alone. The marker and ticks are drawn from the same angles. Vertices are rebuilt
 * as the drawables update, because their sizes are in pixels and follow the camera, while the
 * sweep and index list are reused until the segment count changes.
 */
#include "client/gizmo/GizmoTransformRotate.h"

#include "engine/gizmo/GizmoMeshParts.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ZEPH
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesToRadians = kPi / 180.0f;
// Below this |ring normal . view direction| the ring is taken as seen edge-on.
constexpr float kEdgeOn = 0.05f;
// The marker and the ticks stop this many pixels inside the ring.
constexpr float kInsetPx = 15.0f;

using GizmoMeshParts::unitOrSelf;
using GizmoMeshParts::writeVertex;

// The angle step is divided by, so zero, negative, NaN and infinite values are all turned away
// here.
bool positiveNumber(float value) { return std::isfinite(value) && value > 0.0f; }
}

GizmoTransformRotate* GizmoTransformRotate::create()
{
    GizmoTransformRotate* gizmo = new (std::nothrow) GizmoTransformRotate(5.0f, 64.0f, 5.0f);
    return GizmoMeshParts::keptIfSetUp(gizmo, gizmo != nullptr && gizmo->setUp());
}

GizmoTransformRotate* GizmoTransformRotate::createWithParameter(float ringThicknessPx, float ringRadiusPx)
{
    if (!positiveNumber(ringThicknessPx) || !positiveNumber(ringRadiusPx))
    {
        ZEPH_LOG_ERROR("GizmoTransformRotate: ring thickness %f and radius %f must be positive",
                       static_cast<double>(ringThicknessPx), static_cast<double>(ringRadiusPx));
        return nullptr;
    }
    GizmoTransformRotate* gizmo = new (std::nothrow) GizmoTransformRotate(ringThicknessPx, ringRadiusPx, 10.0f);
    return GizmoMeshParts::keptIfSetUp(gizmo, gizmo != nullptr && gizmo->setUp());
}

GizmoTransformRotate::GizmoTransformRotate(float ringThicknessPx, float ringRadiusPx, float pickWidthPx)
    : GizmoTransformBase(0), m_ringThicknessPx(ringThicknessPx)
{
    m_type = KindRotate;
    m_sizePx = ringRadiusPx;
    m_pickWidthPx = pickWidthPx;
    // The ring, marker and ticks are built in the local XY plane; these fixed turns stand that
    // plane across each axis in turn.
    for (std::size_t i = 0; i < 3; ++i)
        m_ringTurns[i] = lookAtMatrix(Vector3::ZERO, m_axes[i].direction, Vector3::UNIT_Y);
}

GizmoTransformRotate::~GizmoTransformRotate() = default;

bool GizmoTransformRotate::setUp()
{
    // The ring has to come first: touchBegin() and touchEnded() reach it through front().
    for (const std::int32_t kind : {RingKind, MarkerKind, TickKind})
    {
        GizmoTransformRenderable* renderable = GizmoTransformRenderable::create(kind);
        if (renderable == nullptr)
            return false;
        m_renderables.push_back(renderable);
    }
    return true;
}

bool GizmoTransformRotate::setDegreeInterval(float degrees)
{
    if (!positiveNumber(degrees))
    {
        ZEPH_LOG_ERROR("GizmoTransformRotate: degree interval %f is not above 0", static_cast<double>(degrees));
        return false;
    }
    m_stepDegrees = degrees;
    return true;
}

void GizmoTransformRotate::setShowAxis(std::int32_t axis)
{
    // The number also reaches pick(), which refuses to grab any other ring; 0 lifts that limit.
    m_shownAxis = axis;
    for (GizmoTransformRenderable* renderable : m_renderables)
        if (renderable != nullptr)
            renderable->soloPart = axis;
}

void GizmoTransformRotate::setRenderablesHighlight(std::int32_t axis)
{
    for (GizmoTransformRenderable* renderable : m_renderables)
        if (renderable != nullptr)
            renderable->highlightedPart = axis;
}

std::int32_t GizmoTransformRotate::ringSegmentsFor(float radius, float distance)
{
    // A camera standing in the centre sees no ring: the fewest segments.
    const float ratio = distance > 0.0f ? 0.45f * radius / distance : 0.0f;
    // The result runs from 32 segments for a far ring to 128 for a near one. Radius 1 at distance
    // 4.5 gives a ratio of 0.1, a share of about 0.199 and so 51 segments.
    const float share = std::clamp(2.0f * std::atan(ratio), 0.0f, 1.0f);
    return static_cast<std::int32_t>(share * 96.0f + 32.0f);
}

void GizmoTransformRotate::buildRingMesh()
{
    const float radius = pixelsToWorld(m_position, m_sizePx);
    const float halfThickness = 0.5f * pixelsToWorld(m_position, m_ringThicknessPx);
    const std::int32_t n = ringSegmentsFor(radius, (m_position - GizmoMeshParts::cameraPosition()).length());
    m_nRingSegments = n;
    // m_sweep must match n before the loop below, which writes one section for each of its entries
    // into arrays sized for n + 1.
    if (m_nIndexedSegments != n)
        prepareSegments(n);
    // The cross section's angles are fixed: its points follow the radius and thickness.
    static const std::array<Vector3, SectionPoints> sectionNormals = [] {
        std::array<Vector3, SectionPoints> normals;
        for (std::uint32_t k = 0; k < SectionPoints; ++k)
        {
            // With thirteen points 30 degrees apart the last falls on the first again, which
            // closes the section without wrapping indices.
            const float c = 30.0f * kDegreesToRadians * static_cast<float>(k);
            normals[k] = {std::sin(c), 0.0f, std::cos(c)};
        }
        return normals;
    }();
    std::array<Vector3, SectionPoints> section;
    // The section is a circle of the half thickness in the XZ plane, centred at x = radius. Point
    // 3, at 90 degrees, lies at x = radius + halfThickness, the ring's outer edge.
    for (std::uint32_t k = 0; k < SectionPoints; ++k)
        section[k] = {halfThickness * sectionNormals[k].x + radius, 0.0f, halfThickness * sectionNormals[k].z};
    const std::size_t count = static_cast<std::size_t>(n + 1) * SectionPoints;
    m_ringPositions.resize(count);
    m_ringNormals.resize(count);
    Vector3* position = m_ringPositions.data();
    Vector3* normal = m_ringNormals.data();
    for (const auto& [cosF, sinF] : m_sweep)
    {
        for (std::uint32_t k = 0; k < SectionPoints; ++k)
        {
            *position++ = {section[k].x * cosF, section[k].x * sinF, section[k].z};
            *normal++ = {sectionNormals[k].x * cosF, sectionNormals[k].x * sinF, sectionNormals[k].z};
        }
    }
}

void GizmoTransformRotate::prepareSegments(std::int32_t n)
{
    // The sweep's angles and the index list depend on the segment count alone.
    m_sweep.clear();
    // Includes n, so the last section repeats the first and the index list needs no wrap-around.
    for (std::int32_t j = 0; j <= n; ++j)
    {
        const float f = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(n);
        m_sweep.emplace_back(std::cos(f), std::sin(f));
    }
    m_ringIndices.clear();
    for (std::int32_t j = 0; j < n; ++j)
    {
        for (std::uint32_t k = 0; k + 1 < SectionPoints; ++k)
        {
            // Each quad joins points k and k + 1 of section j to the same two of the next, 13
            // further on, so the offsets hold only while SectionPoints is 13. For j = 1, k = 2 the
            // base is 15 and the triangles are 15, 16, 29 and 15, 29, 28. At 128 segments the
            // largest index is 1676, well inside 16 bits.
            const auto b = static_cast<std::uint16_t>(SectionPoints * static_cast<std::uint32_t>(j) + k);
            for (const std::uint32_t offset : {0u, 1u, 14u, 0u, 14u, 13u})
                m_ringIndices.push_back(static_cast<std::uint16_t>(b + offset));
        }
    }
    m_nIndexedSegments = n;
}

void GizmoTransformRotate::fillRing(GizmoTransformRenderable& renderable)
{
    buildRingMesh();
    if (m_ringPositions.empty())
        return;
    float* out = nullptr;
    if (!renderable.lockVertices(static_cast<std::uint32_t>(m_ringPositions.size()), out))
    {
        ZEPH_LOG_ERROR("GizmoTransformRotate: %u ring vertices do not fit the drawable",
                       static_cast<unsigned>(m_ringPositions.size()));
        return;
    }
    for (std::size_t v = 0; v < m_ringPositions.size(); ++v)
        out = writeVertex(out, m_ringPositions[v], m_ringNormals[v]);
    // Handed over only after the vertices are written, so a failed lock never pairs new indices
    // with old vertices.
    renderable.setIndices(m_ringIndices);
}

void GizmoTransformRotate::fillMarker(GizmoTransformRenderable& renderable) const
{
    const float step = m_stepDegrees * kDegreesToRadians;
    // The marker snaps at drawing time and m_currentAngle stays exact. With a 15 degree step a
    // drag of 40 degrees divides to 2.67, rounds to 3 and shows 45, added to the angle of the
    // grab.
    const float e = step * std::round(m_currentAngle / step) + m_startAngle;
    const Vector3 dir(std::cos(e), std::sin(e), 0.0f), perp(-std::sin(e), std::cos(e), 0.0f);
    // With a radius of 64 pixels the bar is 49 long and 2 wide; the head, 12 wide, adds 15, so its
    // tip touches the ring.
    const float a = pixelsToWorld(m_position, m_sizePx - kInsetPx);
    const float h = 0.5f * pixelsToWorld(m_position, 2.0f);
    const float c = 0.5f * pixelsToWorld(m_position, 12.0f);
    const float l = pixelsToWorld(m_position, kInsetPx);
    const Vector3 points[MarkerVertexCount] = {
        -perp * h,    dir * a + perp * h, dir * a - perp * h,          // the bar, first half
        -perp * h,    perp * h,           dir * a + perp * h,          // the bar, second half
        dir * (a + l), dir * a - perp * c, dir * a + perp * c};        // the arrow head
    float* out = nullptr;
    if (!renderable.lockVertices(MarkerVertexCount, out))
        return;
    for (const Vector3& point : points)
        out = writeVertex(out, point, Vector3::UNIT_Z);
}

void GizmoTransformRotate::fillTicks(GizmoTransformRenderable& renderable)
{
    // Rounded up so that a step that doesn't divide 360 still covers the circle: 50 degrees gives
    // 8 ticks, the last at 350 and only 10 short of the first.
    const auto count = static_cast<std::int32_t>(std::ceil(360.0f / m_stepDegrees));
    const float outer = pixelsToWorld(m_position, m_sizePx);
    const float inner = pixelsToWorld(m_position, m_sizePx - kInsetPx);
    m_tickPoints.clear();
    for (std::int32_t n = 0; n < count; ++n)
    {
        const float g = static_cast<float>(n) * m_stepDegrees * kDegreesToRadians + m_startAngle;
        const Vector3 around(std::cos(g), std::sin(g), 0.0f);
        m_tickPoints.push_back(around * outer);
        m_tickPoints.push_back(around * inner);
    }
    renderable.topology = RenderInput::LineList;
    float* out = nullptr;
    if (!renderable.lockVertices(static_cast<std::uint32_t>(m_tickPoints.size()), out))
        return;
    for (const Vector3& point : m_tickPoints)
        out = writeVertex(out, point, Vector3::UNIT_Z);
}

void GizmoTransformRotate::updateRenderable(float, GizmoTransformRenderable& renderable)
{
    renderable.clearInstanceMatrices();
    const Matrix4 frame = gizmoFrame();
    for (std::size_t i = 0; i < 3; ++i)
    {
        renderable.addInstanceMatrix(m_ringTurns[i] * frame);
        const bool highlighted = m_selectedAxis == static_cast<std::int32_t>(i) + 1;
        renderable.setPartColor(i, getColour(highlighted ? HighlightColour : i));
    }
    setCameraMatrices(renderable);
    switch (renderable.kind)
    {
    case RingKind:
        fillRing(renderable);
        break;
    case MarkerKind:
        if (m_bHit)
            fillMarker(renderable);
        break;
    case TickKind:
        // This asks for m_bTouching, not m_bHit: a touch that missed and then slid onto a ring
        // shows ticks but no marker. Steps below SmallestTickStep draw none, which also limits the
        // vertex count.
        if (m_selectedAxis != 0 && m_bTouching && m_stepDegrees >= SmallestTickStep)
            fillTicks(renderable);
        break;
    default:
        break;
    }
}

void GizmoTransformRotate::render(float frameTime)
{
    renderRenderables(frameTime);
    m_ringPositions.clear();
    m_ringNormals.clear();
    m_tickPoints.clear();
}

bool GizmoTransformRotate::pick(const Vector2& screen)
{
    if (m_position == Vector3::INVALID)
        return false;
    m_selectedAxis = 0;
    const float radius = pixelsToWorld(m_position, m_sizePx);
    const float tolerance = pixelsToWorld(m_position, m_ringThicknessPx);
    const Ray ray = cameraRay(screen);
    if (!rayHitsSphere(ray, Sphere(m_position, radius)))
        return false;

    const Vector3 toEye = unitOrSelf(ray.origin - m_position);
    std::size_t best = 0;
    float bestDistance = 0.0f;
    Vector3 closest[3];
    // The nearest ring is chosen first and only that one is then tested for a hit. On equal
    // distances the lower index stays.
    for (std::size_t i = 0; i < 3; ++i)
    {
        const Vector3 axis = worldAxis(i);
        float distance = rayCircleDistance(ray, {m_position, axis, radius}, closest[i]);
        if (std::fabs(axis.dot(toEye)) < kEdgeOn)
        {
            // With the camera in the ring's plane every ray meets that plane at the camera, so the
            // circle distance is the camera's own: the ring is measured by its projected diameter,
            // as it is picked below.
            const Vector3 across = toEye.cross(axis) * radius;
            float rayT = 0.0f;
            const Vector3 onDiameter = closestPointOnSegment(ray, m_position - across, m_position + across, rayT);
            distance = (ray.getPoint(rayT) - onDiameter).length();
        }
        if (i == 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    const Vector3 n = worldAxis(best);
    const float facing = std::fabs(n.dot(toEye));
    bool onRing = false;
    if (facing >= kEdgeOn)
    {
        float t = 0.0f;
        if (rayPlaneDistance(ray, {n, n.dot(m_position)}, t))
        {
            // The tolerance grows to three times as the ring turns edge-on.
            const float off = std::fabs((ray.getPoint(t) - m_position).length() - radius);
            // The factor is 1 face-on, 2 at a facing of 0.5 and 2.9 at kEdgeOn, where the branch
            // below takes over. The more slanted the ring, the further a small finger movement
            // shifts the point on its plane.
            onRing = off < tolerance * (3.0f - 2.0f * facing);
        }
    }
    else
    {
        // Edge-on the ring is its projected diameter.
        const Vector3 across = toEye.cross(n) * radius;
        onRing = rayHitsCapsule(ray, {m_position - across, m_position + across, tolerance * 0.5f});
    }
    if (!onRing)
        return false;

    m_selectedAxis = static_cast<std::int32_t>(best) + 1;
    if (m_shownAxis != 0 && m_shownAxis != m_selectedAxis)
        return false;

    m_grabDirection = unitOrSelf(closest[best] - m_position);
    const Vector3 u = worldAxis((best + 1) % 3), w = worldAxis((best + 2) % 3);
    // The arc cosine covers only half a turn, so the sign along w picks the other half: a grab at
    // -w gives 90 degrees, turned into 270. The clamp stops rounding from pushing the dot product
    // past 1, which would give NaN.
    m_startAngle = std::acos(std::clamp(u.dot(m_grabDirection), -1.0f, 1.0f));
    if (w.dot(m_grabDirection) < 0.0f)
        m_startAngle = 2.0f * kPi - m_startAngle;
    // The X ring's own frame starts a quarter turn from its u axis.
    if (best == 0)
        m_startAngle += 0.5f * kPi;
    m_currentAngle = 0.0f;
    setRenderablesHighlight(m_selectedAxis);
    return true;
}

bool GizmoTransformRotate::touchBegin(const Vector2& screen)
{
    if (!m_bVisible)
        return false;
    m_grabDirection = Vector3::INVALID;
    m_bTouching = true;
    m_bHit = pick(screen);
    if (!m_bHit)
        return false;
    if (!m_renderables.empty() && m_renderables.front() != nullptr)
        m_renderables.front()->highlightOnly = 1;
    setDragFlag(true);
    callScriptEvent("gizmo_event_begin");
    return true;
}

void GizmoTransformRotate::touchMove(const Vector2& screen)
{
    if (!m_bHit)
    {
        // Highlights the ring under the finger.
        pick(screen);
        return;
    }
    if (m_selectedAxis == 0 || m_grabDirection == Vector3::INVALID)
        return;
    const Vector3 n = worldAxis(static_cast<std::size_t>(m_selectedAxis - 1));
    const Ray ray = cameraRay(screen);
    float t = 0.0f;
    rayPlaneDistance(ray, {n, n.dot(m_position)}, t);
    // A ray along the ring's plane meets it nowhere: the last angle stands.
    if (!std::isfinite(t))
        return;
    const Vector3 v = unitOrSelf(ray.getPoint(t) - m_position);
    float angle = std::acos(std::clamp(m_grabDirection.dot(v), -1.0f, 1.0f));
    // The arc cosine has no sign; the cross product against the axis supplies it. The angle
    // therefore stays within half a turn either way: dragging on past 180 to 190 degrees reads as
    // -170.
    if (m_grabDirection.cross(v).dot(n) < 0.0f)
        angle = -angle;
    m_currentAngle = angle;
    // Scripts get the ring number, 1 to 3, and the whole angle since the grab in degrees, not the
    // change since the last move. At a 15 degree step 40 is sent as 45. The event goes out on each
    // move that yields an angle, even an unchanged one.
    const float snapped = GizmoMeshParts::snapToStep(angle / kDegreesToRadians, m_stepDegrees);
    callScriptEvent("gizmo_event_move", static_cast<double>(m_selectedAxis), static_cast<double>(snapped));
}

void GizmoTransformRotate::touchEnded(const Vector2&)
{
    if (!m_bTouching)
        return;
    // Read before the reset, since the end event follows only a touch that held a ring and is sent
    // with the selection already cleared.
    const bool held = m_bHit;
    m_selectedAxis = 0;
    m_grabDirection = Vector3::INVALID;
    m_bTouching = m_bHit = false;
    if (!m_renderables.empty() && m_renderables.front() != nullptr)
        m_renderables.front()->highlightOnly = 0;
    setRenderablesHighlight(0);
    setDragFlag(false);
    if (held)
        callScriptEvent("gizmo_event_end");
}

void GizmoTransformRotate::touchCancel(const Vector2&) { ZEPH_LOG_DEBUG("GizmoTransformRotate::touchCancel"); }
}
