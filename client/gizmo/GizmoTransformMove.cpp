/*
 * Builds, draws and drags a translation handle. Both factories go through make(), whose set-up
 * flattens the arrow mesh once and creates the drawables. render() fixes the world axes, frame
 * matrix and scale, which the drawables' updates then share. pick() tests a touch against those
 * same world axes, as the last frame left them. A hit records a start point and position,
 * touchMove() turns later rays into offsets from that start, and touchEnded() clears the state.
 */
#include "client/gizmo/GizmoTransformMove.h"

#include "engine/gizmo/ArrowMesh.h"

#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/log/Log.h"
#include "logic/scriptlib/misc/Random.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ZEPH
{
namespace
{
// Points round the cone. The cone arrays hold 13 entries: 0 to 11 form the ring and 12 is the
// corner shared by all its triangles. Twelve triangles take 36 of the 108 arrow vertices, which
// leaves 72 for the shaft.
constexpr int kSides = 12;
using GizmoMeshParts::cameraPosition;
using GizmoMeshParts::writeVertex;
}

GizmoTransformMove* GizmoTransformMove::create()
{
    // The script's plain "create" draws smaller handles than its parameterised form.
    return make(Parameters{}, true);
}

GizmoTransformMove* GizmoTransformMove::createWithParameter(const Parameters& parameters)
{
    return make(parameters, false);
}

GizmoTransformMove* GizmoTransformMove::make(const Parameters& parameters, bool screenSizes)
{
    // Checked before construction, because the constructor casts the count to an unsigned type and
    // a negative one would turn into a huge number.
    if (!GizmoMeshParts::isHandleAxisCount("GizmoTransformMove", parameters.axisCount))
        return nullptr;
    GizmoTransformMove* gizmo = new (std::nothrow) GizmoTransformMove(parameters, screenSizes);
    return GizmoMeshParts::keptIfSetUp(gizmo, gizmo != nullptr && gizmo->setUp());
}

GizmoTransformMove::GizmoTransformMove(const Parameters& parameters, bool screenSizes)
    : GizmoTransformBase(static_cast<std::uint64_t>(parameters.axisCount)), m_bPlaneHandles(parameters.planeHandles),
      m_shaftRadius(parameters.shaftRadius), m_shaftStart(parameters.shaftStart), m_shaftEnd(parameters.shaftEnd),
      m_coneRadius(parameters.coneRadius), m_coneLength(parameters.coneLength)
{
    m_type = KindMove;
    m_bShowFacingAxesOnly = parameters.showFacingAxesOnly;
    if (screenSizes)
    {
        m_sizePx = 64.0f;
        m_pickWidthPx = 5.0f;
    }
}

GizmoTransformMove::~GizmoTransformMove() = default;

bool GizmoTransformMove::setUp()
{
    buildMesh();
    GizmoTransformRenderable* arrows = GizmoTransformRenderable::create(ArrowKind);
    if (arrows == nullptr)
        return false;
    if (m_bShowFacingAxesOnly)
        for (std::size_t part = 3; part < m_axisCount; ++part)
            arrows->setPartVisible(part, false);
    m_renderables.push_back(arrows);
    if (m_bPlaneHandles)
    {
        for (std::size_t i = 0; i < 3; ++i)
        {
            GizmoTransformRenderable* square = GizmoTransformRenderable::create(PlaneKind);
            if (square == nullptr)
                return false;
            // Each square is a drawable of its own with one visible part, i, the axis it stands
            // across. writeSquare() reads that part back to learn which plane to build, so this
            // visibility is data and not just a drawing setting.
            for (std::size_t part = 0; part < m_axisCount; ++part)
                square->setPartVisible(part, part == i);
            m_renderables.push_back(square);
        }
    }
    m_worldAxes = {m_axes[0].direction, m_axes[1].direction, m_axes[2].direction};
    m_axisFacesAway = {};
    m_moveInterval = 0.2f;
    m_id = QUADRON::Random().nextInt();
    return true;
}

void GizmoTransformMove::buildMesh()
{
    ArrowMesh::build({m_shaftRadius, m_shaftStart, m_shaftEnd, m_coneRadius, m_coneLength}, m_shaftPositions,
                     m_shaftNormals, m_shaftQuads, m_conePositions, m_coneNormals);
    writeArrowMesh(m_arrowVertices.data());
}

void GizmoTransformMove::writeArrowMesh(float* out) const
{
    out = GizmoMeshParts::writeShaft(out, m_shaftPositions, m_shaftNormals, m_shaftQuads);
    for (int k = 0; k < kSides; ++k)
    {
        for (const int corner : {kSides, k, (k + 1) % kSides})
            out = writeVertex(out, m_conePositions[corner], m_coneNormals[corner]);
    }
}

void GizmoTransformMove::writeSquare(const GizmoTransformRenderable& renderable, float* out) const
{
    std::size_t i = 0;
    while (i < 3 && !renderable.isPartVisible(i))
        ++i;
    if (i == 3)
        i = 0;
    // The square's two local axes, each turned over when it faces away.
    const std::size_t u = (i + 1) % 3, v = (i + 2) % 3;
    // The positions are local but the facing flags come from the world axes, so the square moves
    // into the quadrant nearest the camera. For i = 0, with nothing facing away, it spans axes 1
    // and 2 from 0.1 to 0.5 of the handle size on each.
    const Vector3 alongU = m_axisFacesAway[u] ? -m_axes[u].direction : m_axes[u].direction;
    const Vector3 alongV = m_axisFacesAway[v] ? -m_axes[v].direction : m_axes[v].direction;
    const Vector3 innerU = alongU * m_planeInner, outerU = alongU * m_planeOuter;
    const Vector3 innerV = alongV * m_planeInner, outerV = alongV * m_planeOuter;
    const Vector3 c0 = innerU + innerV, c1 = outerU + innerV, c2 = outerU + outerV, c3 = innerU + outerV;
    const Vector3& normal = m_worldAxes[i];
    out = writeVertex(out, c0, normal);
    out = writeVertex(out, c1, normal);
    out = writeVertex(out, c2, normal);
    out = writeVertex(out, c0, normal);
    out = writeVertex(out, c2, normal);
    writeVertex(out, c3, normal);
}

void GizmoTransformMove::prepareFrame()
{
    // While a handle is held the axes and facing flags keep their last values, so the drag
    // direction can't turn and the squares don't jump to another quadrant when the gizmo passes
    // the camera. The frame matrix and scale below still follow m_position.
    if (!m_bHit)
    {
        const Vector3 toCamera = cameraPosition() - m_position;
        for (std::size_t i = 0; i < 3; ++i)
        {
            m_worldAxes[i] = m_orientation.rotate(m_axes[i].direction);
            m_axisFacesAway[i] = toCamera.dot(m_worldAxes[i]) < 0.0f;
        }
    }
    m_frame = gizmoFrame();
    m_frameScale = pixelsToWorld(m_position, m_sizePx);
}

void GizmoTransformMove::updateRenderable(float, GizmoTransformRenderable& renderable)
{
    renderable.clearInstanceMatrices();
    if (!m_bFramePrepared)
        prepareFrame();
    const bool square = renderable.kind == PlaneKind;
    const std::uint32_t count = square ? SquareVertexCount : ArrowVertexCount;
    float* out = nullptr;
    if (renderable.lockVertices(count, out))
    {
        if (square)
            writeSquare(renderable, out);
        else
            std::copy(m_arrowVertices.begin(), m_arrowVertices.end(), out);
    }
    if (!square)
    {
        updateAxisParts(renderable, m_selectedAxis, m_axisFacesAway.data(), m_frame);
        return;
    }
    // The squares stand in the gizmo's own frame, not turned onto an axis; the facing halves are
    // the arrows' alone.
    for (std::size_t i = 0; i < m_axisCount; ++i)
    {
        renderable.addInstanceMatrix(m_frame);
        // m_selectedPlane counts from 1, with 0 for none, and parts repeat every three: part 4
        // gives 4 % 3 + 1 = 2 and lights up with plane 2.
        const bool highlighted = static_cast<std::int32_t>(i % 3) + 1 == m_selectedPlane;
        renderable.setPartColor(i, getColour(highlighted ? HighlightColour : i % 3));
    }
    setCameraMatrices(renderable);
}

void GizmoTransformMove::updateScale(GizmoTransformRenderable& renderable)
{
    renderable.scale = m_bFramePrepared ? m_frameScale : pixelsToWorld(m_position, m_sizePx);
}

void GizmoTransformMove::render(float frameTime)
{
    // Every drawable of the frame sees the same axes, frame and scale: made once.
    prepareFrame();
    m_bFramePrepared = true;
    renderRenderables(frameTime);
    m_bFramePrepared = false;
}

bool GizmoTransformMove::setMoveInterval(float interval)
{
    // Written as a negation so that NaN is refused along with zero and negative values. A refusal
    // keeps the previous interval.
    if (!(interval > 0.0f))
    {
        ZEPH_LOG_ERROR("GizmoTransformMove: move interval %f is not above 0", static_cast<double>(interval));
        return false;
    }
    m_moveInterval = interval;
    return true;
}

float GizmoTransformMove::snapped(float value) const { return GizmoMeshParts::snapToStep(value, m_moveInterval); }

bool GizmoTransformMove::pick(const Vector2& screen)
{
    if (m_position == Vector3::INVALID)
        return false;
    m_selectedAxis = 0;
    m_selectedPlane = 0;
    const float e = pixelsToWorld(m_position, m_pickLengthFactor * m_sizePx);
    const float w = pixelsToWorld(m_position, m_pickWidthFactor * m_pickWidthPx);
    const Ray ray = cameraRay(screen);
    const float length = (m_coneLength + m_shaftEnd) * e;
    // A ray that misses the sphere through the arrow tips goes straight on to the squares. Arrows
    // are tested first, so an arrow wins over a square behind or before it.
    if (rayHitsSphere(ray, Sphere(m_position, length)))
    {
        for (std::size_t i = 0; i < 3; ++i)
        {
            const Capsule capsule{m_position - m_worldAxes[i] * length, m_position + m_worldAxes[i] * length, w};
            if (rayHitsCapsule(ray, capsule))
            {
                m_selectedAxis = static_cast<std::int32_t>(i) + 1;
                // For an arrow the start point is in screen pixels with z = 0; for a square it is
                // a world point. dragAxis() and dragPlane() each rely on their own form.
                m_startPoint = {screen.x, screen.y, 0.0f};
                return true;
            }
        }
    }
    const float extent = e * m_planeOuter;
    for (std::size_t i = 1; i <= 3; ++i)
    {
        const Vector3 normal = facingAxis(i - 1);
        float t = 0.0f;
        if (!rayPlaneDistance(ray, {normal, normal.dot(m_position)}, t))
            continue;
        const Vector3 hit = ray.getPoint(t);
        const Vector3 m = hit - m_position;
        // Plane i stands across axis i - 1 and spans the two that follow: i = 3 has normal 2 and
        // spans 0 and 1. The tested area starts at the centre, so it takes in the gap inside
        // m_planeInner.
        const float s = m.dot(facingAxis(i % 3));
        const float u = m.dot(facingAxis((i + 1) % 3));
        if (s >= 0.0f && s <= extent && u >= 0.0f && u <= extent)
        {
            m_selectedPlane = static_cast<std::int32_t>(i);
            m_startPoint = hit;
            return true;
        }
    }
    return false;
}

bool GizmoTransformMove::touchBegin(const Vector2& screen)
{
    if (!m_bVisible)
        return false;
    m_startPoint = Vector3::INVALID;
    m_bTouching = true;
    m_bHit = pick(screen);
    m_startPosition = m_position;
    if (m_bHit)
    {
        if (m_selectedAxis != 0)
        {
            const Vector3 direction = m_worldAxes[static_cast<std::size_t>(m_selectedAxis - 1)];
            // The axis on screen is found by projecting a step of one unit. An axis pointing
            // straight at the camera projects to almost nothing, and ZERO then tells dragAxis() to
            // stand still.
            const Vector3 along = worldToScreen(m_position + direction) - worldToScreen(m_position);
            const float length = along.length();
            m_screenAxisDirection = length < 1e-8f ? Vector3::ZERO : along * (1.0f / length);
        }
        setDragFlag(true);
        callScriptEvent("gizmo_event_begin");
        return true;
    }
    return false;
}

void GizmoTransformMove::intersect(const Ray& ray, const Vector3& normal, const Vector3& point, PlaneHit& hit)
{
    float t = 0.0f;
    hit.hit = rayPlaneDistance(ray, {normal, normal.dot(point)}, t);
    if (std::isfinite(t))
    {
        hit.point = ray.getPoint(t);
        hit.normal = normal;
    }
}

void GizmoTransformMove::dragAxis(const Vector2& screen)
{
    if (m_screenAxisDirection.squaredLength() < 0.5f)
        return;
    const Vector3 d = m_worldAxes[static_cast<std::size_t>(m_selectedAxis - 1)];
    const Vector3 v = m_startPosition - cameraPosition();
    // Taking the part along the axis out of the view vector gives the plane that contains the axis
    // and faces the camera most squarely. With d = (1, 0, 0) and v = (3, 0, 4) the normal is (0,
    // 0, 1).
    Vector3 normal = v - d * d.dot(v);
    normal.normalise();
    m_dragPlane = {normal, normal.dot(m_startPosition)};
    // The start pixel is cast again on each move, so both hits lie on the same plane even when the
    // camera has moved since the grab.
    intersect(cameraRay({m_startPoint.x, m_startPoint.y}), normal, m_startPosition, m_startHit);
    m_dragRay = cameraRay(screen);
    intersect(m_dragRay, normal, m_startPosition, m_currentHit);
    const Vector3 h1 = m_startHit.point, h2 = m_currentHit.point;
    const Vector3 offset = d * snapped((h2 - h1).dot(d));
    // The finger's unsnapped offset against the one applied, along the axis.
    const Vector3 lag = (h2 - m_position) - (h1 - m_startPosition);
    // Holds the gizmo until the finger leads by a whole interval, where snapping alone would step
    // at half. On axis (1, 0, 0) with interval 0.2 and 0.4 applied, a finger at 0.55 changes
    // nothing, while 0.65 leads by 0.25 and moves it to 0.6.
    if (Vector3(lag.x * d.x, lag.y * d.y, lag.z * d.z).length() < m_moveInterval)
        return;
    m_position = m_startPosition + offset;
    callScriptEvent("gizmo_event_move", offset);
}

bool GizmoTransformMove::dragPlane(const Vector2& screen, Vector3& offset)
{
    const std::size_t p = static_cast<std::size_t>(m_selectedPlane);
    m_dragRay = cameraRay(screen);
    float t = 0.0f;
    const Vector3 normal = m_worldAxes[p - 1];
    if (!rayPlaneDistance(m_dragRay, {normal, normal.dot(m_position)}, t))
        return false;
    const Vector3 moved = m_dragRay.getPoint(t) - m_startPoint;
    const Vector3 u = facingAxis(p % 3), v = facingAxis((p + 1) % 3);
    // Each axis snaps by itself: with interval 0.2 a movement of 0.31 and 0.07 gives 0.4 and 0.
    offset = u * snapped(moved.dot(u)) + v * snapped(moved.dot(v));
    m_position = m_startPosition + offset;
    return true;
}

void GizmoTransformMove::touchMove(const Vector2& screen)
{
    // pick() changes the selection but not m_bHit, so sliding onto a handle lights it up without
    // starting a drag.
    if (!m_bHit)
    {
        // Highlights the handle under the finger.
        pick(screen);
        return;
    }
    if (!m_bTouching || m_startPoint == Vector3::INVALID)
        return;
    if (m_selectedAxis != 0)
    {
        dragAxis(screen);
        return;
    }
    Vector3 offset;
    if (m_selectedPlane != 0 && dragPlane(screen, offset))
        callScriptEvent("gizmo_event_move", offset);
}

void GizmoTransformMove::touchEnded(const Vector2&)
{
    if (!m_bTouching)
        return;
    // Kept because the end event goes out after the reset, and only for a touch that had hold of a
    // handle.
    const bool held = m_bHit;
    m_selectedAxis = 0;
    m_selectedPlane = 0;
    m_startPoint = Vector3::INVALID;
    m_bTouching = m_bHit = false;
    m_startPosition = Vector3::ZERO;
    setDragFlag(false);
    if (held)
        callScriptEvent("gizmo_event_end", Vector3::ZERO, Vector3::ZERO);
}

void GizmoTransformMove::touchCancel(const Vector2&) { ZEPH_LOG_DEBUG("GizmoTransformMove::touchCancel"); }
}
