#include "client/gizmo/GizmoTransformAlign.h"

#include "client/debug/DebugDraw.h"
#include "engine/gizmo/GizmoMeshParts.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/log/Log.h"
#include "engine/math/OrientedBox.h"
#include "logic/instance/Scene.h"
#include "logic/movable/MovableNode.h"
#include "logic/scriptlib/misc/Random.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace ZEPH
{
namespace
{
using GizmoMeshParts::unitOrSelf;
using Corners = std::array<Vector3, 8>;

// The guide segments by align axes (1 to 7), as corner pairs: the diagonals of the face across
// one axis, the edge along the one axis left free by two, none for three.
struct GuideTable
{
    std::int32_t lineCount;
    std::int32_t segments[2][2];
};
constexpr GuideTable kGuides[8] = {
    {0, {{0, 0}, {0, 0}}}, // no axes: never asked
    {2, {{7, 4}, {6, 5}}}, // X: the +X face
    {2, {{2, 7}, {6, 3}}}, // Y: the +Y face
    {1, {{2, 3}, {0, 0}}}, // X and Y: an edge along Z
    {2, {{3, 5}, {7, 1}}}, // Z: the +Z face
    {1, {{1, 3}, {0, 0}}}, // X and Z: an edge along Y
    {1, {{1, 5}, {0, 0}}}, // Y and Z: an edge along X
    {0, {{0, 0}, {0, 0}}}, // X, Y and Z: a sphere
};

// One world unit longer at each end; a segment of no length stays.
void lengthen(Vector3& from, Vector3& to)
{
    const Vector3 along = to - from;
    const float length = along.length();
    if (length <= 0.0f)
        return;
    const Vector3 unit = along * (1.0f / length);
    from -= unit;
    to += unit;
}

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The reference point of a box given by its corners and centre; the origin for another style.
Vector3 referencePoint(const Corners& corners, const Vector3& centre, std::uint8_t style)
{
    switch (style)
    {
    case GizmoTransformAlign::StyleMinimum:
        return corners[0];
    case GizmoTransformAlign::StyleCentre:
        return centre;
    case GizmoTransformAlign::StyleMaximum:
        return corners[7];
    default:
        return Vector3::ZERO;
    }
}

class DebugDrawCanvas : public GizmoAlignCanvas
{
public:
    explicit DebugDrawCanvas(QUADRON::DebugDraw& draw) : m_draw(draw) {}
    void drawBox(const Box& box, std::uint32_t colour) override { m_draw.drawBoxOnTop(box, colour); }
    void drawBoxCorners(const Corners& corners, std::uint32_t colour) override
    {
        const Vector3 points[8] = {corners[0], corners[1], corners[2], corners[3],
                                   corners[4], corners[5], corners[6], corners[7]};
        m_draw.drawBoxCornersOnTop(points, colour);
    }
    void drawSolid(const Corners& corners, std::uint32_t colour, bool depthTest) override
    {
        const Vector3 points[8] = {corners[0], corners[1], corners[2], corners[3],
                                   corners[4], corners[5], corners[6], corners[7]};
        m_draw.drawSideQuads(points, colour, depthTest);
    }
    void drawSphere(const Vector3& centre, float radius, std::uint32_t colour, bool depthTest) override
    {
        m_draw.drawSphere(centre, radius, colour, depthTest);
    }

private:
    QUADRON::DebugDraw& m_draw;
};
}

GizmoTransformAlign* GizmoTransformAlign::create() { return new (std::nothrow) GizmoTransformAlign(); }

GizmoTransformAlign::GizmoTransformAlign() : GizmoTransformBase(0)
{
    m_type = KindAlign;
    m_id = QUADRON::Random().nextInt();
}

GizmoTransformAlign::~GizmoTransformAlign() = default;

void GizmoTransformAlign::touchCancel(const Vector2&) { ZEPH_LOG_DEBUG("GizmoTransformAlign::touchCancel"); }

void GizmoTransformAlign::updateScale(GizmoTransformRenderable& renderable)
{
    renderable.scale = pixelsToWorld(m_position, m_sizePx);
}

void GizmoTransformAlign::setAlignAxis(const Vector3& axes)
{
    m_nAlignAxes = static_cast<std::uint8_t>((axes.x != 0.0f ? 1 : 0) | (axes.y != 0.0f ? 2 : 0) |
                                             (axes.z != 0.0f ? 4 : 0));
}

void GizmoTransformAlign::setAlignActive(QUADRON::MovableNode* node)
{
    m_nActiveObjectId = node != nullptr ? node->getRuntimeID() : 0;
}

void GizmoTransformAlign::setSelect(const std::vector<QUADRON::MovableNode*>& nodes)
{
    m_selectionIds.clear();
    for (const QUADRON::MovableNode* node : nodes)
        m_selectionIds.push_back(node != nullptr ? node->getRuntimeID() : 0);
}

std::vector<QUADRON::MovableNode*> GizmoTransformAlign::liveSelection() const
{
    std::vector<QUADRON::MovableNode*> nodes;
    nodes.reserve(m_selectionIds.size());
    for (const std::int64_t id : m_selectionIds)
        if (QUADRON::MovableNode* node = QUADRON::MovableNode::fromInstance(QUADRON::Instance::getByRuntimeId(id)))
            nodes.push_back(node);
    return nodes;
}

QUADRON::MovableNode* GizmoTransformAlign::liveActive() const
{
    return m_nActiveObjectId != 0
               ? QUADRON::MovableNode::fromInstance(QUADRON::Instance::getByRuntimeId(m_nActiveObjectId))
               : nullptr;
}

std::array<Vector3, 8> GizmoTransformAlign::boxCorners(const Box& box)
{
    Corners corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 4) ? box.vMax.x : box.vMin.x, (i & 2) ? box.vMax.y : box.vMin.y,
                      (i & 1) ? box.vMax.z : box.vMin.z};
    return corners;
}

GizmoTransformAlign::Guide GizmoTransformAlign::guideSegments(const Corners& corners, std::uint8_t axes)
{
    Guide guide;
    const GuideTable& table = kGuides[axes & 7];
    guide.lineCount = table.lineCount;
    // Two segments fill (W0, W2) and (W1, W3); one fills (W0, W1).
    const int ends[2][2] = {{0, table.lineCount == 2 ? 2 : 1}, {1, 3}};
    for (int s = 0; s < table.lineCount; ++s)
    {
        Vector3& from = guide.points[ends[s][0]];
        Vector3& to = guide.points[ends[s][1]];
        from = corners[table.segments[s][0]];
        to = corners[table.segments[s][1]];
        lengthen(from, to);
    }
    return guide;
}

std::array<Vector3, 8> GizmoTransformAlign::guideShape(const Guide& guide, const Vector3& reference)
{
    std::array<Vector3, 4> w = guide.points;
    Vector3 k = Vector3::ZERO;
    if (guide.lineCount == 0)
    {
        Corners corners{};
        corners[0] = reference;
        return corners;
    }
    if (guide.lineCount == 1)
    {
        const Vector3 p0 = w[0], p1 = w[1];
        if (p0 != p1)
        {
            // The perpendicular from the segment's line to the reference point.
            const Vector3 along = p0 - p1;
            const float s = (reference - p0).dot(along) / along.squaredLength();
            const Vector3 o = reference - (p0 + along * s);
            const Vector3 t = unitOrSelf(o) * HalfThickness;
            w = {p0 + o + t, p1 + o + t, p1 + o - t, p0 + o - t};
            k = unitOrSelf((w[1] - w[0]).cross(w[2] - w[0])) * HalfThickness;
        }
        else
            k = reference - p0;
    }
    else
    {
        const Vector3 n = unitOrSelf((w[1] - w[0]).cross(w[2] - w[0]));
        float d = (reference - w[0]).dot(n);
        // A reference point on the face (within rounding) gives the flat slab of one that lies on it.
        if (std::fabs(d) < PlaneTolerance)
            d = 0.0f;
        // The slab's plane is moved to contain the reference point.
        for (Vector3& point : w)
            if (point != Vector3::INVALID)
                point += n * d;
        k = unitOrSelf(n * d) * HalfThickness;
    }
    return {w[0] + k, w[3] + k, w[1] + k, w[2] + k, w[0] - k, w[3] - k, w[1] - k, w[2] - k};
}

void GizmoTransformAlign::render(float)
{
    if (!m_bShow)
        return;
    const std::vector<QUADRON::MovableNode*> nodes = liveSelection();
    if (nodes.size() < 2)
        return;
    QUADRON::MovableNode* active = liveActive();
    if (active == nullptr)
        active = nodes.front();
    std::unique_ptr<DebugDrawCanvas> service;
    GizmoAlignCanvas* canvas = m_pCanvas;
    if (canvas == nullptr)
    {
        QUADRON::DebugDraw* draw = QUADRON::DebugDraw::Instance();
        if (draw == nullptr)
            return;
        service = std::make_unique<DebugDrawCanvas>(*draw);
        canvas = service.get();
    }

    Corners corners;
    Vector3 reference = Vector3::ZERO;
    if (m_nAlignCoordinates == CoordinatesWorld)
    {
        const Box box = QUADRON::Scene::getWorldAABB(nodes, false);
        canvas->drawBox(box, BoxColour);
        // A selection without boxes has no corners to guide along.
        if (m_nAlignAxes == 0 || !box.isValid)
            return;
        corners = boxCorners(box);
        if (m_nAlignObject == ObjectSelection)
            reference = referencePoint(corners, box.getCenter(), m_nAlignStyle);
        else if (m_nAlignObject == ObjectActive)
        {
            const Box own = active->getWorldAABB(false);
            if (!own.isValid)
                return;
            reference = referencePoint(boxCorners(own), own.getCenter(), m_nAlignStyle);
        }
    }
    else if (m_nAlignCoordinates == CoordinatesActive)
    {
        const OrientedBox box = QUADRON::Scene::getWorldOBB(nodes, active);
        corners = box.getCorners();
        canvas->drawBoxCorners(corners, BoxColour);
        if (m_nAlignAxes == 0)
            return;
        if (m_nAlignObject == ObjectSelection)
            reference = referencePoint(corners, box.centre, m_nAlignStyle);
        else if (m_nAlignObject == ObjectActive)
        {
            const OrientedBox own = active->getWorldOBB();
            reference = referencePoint(own.getCorners(), own.centre, m_nAlignStyle);
        }
    }
    else
        return;

    const Guide guide = guideSegments(corners, m_nAlignAxes);
    if (guide.lineCount == 0)
    {
        canvas->drawSphere(reference, SphereRadius, SphereColour, false);
        return;
    }
    // An edge of no length (a selection flat across it) leaves two of the strip's points unset.
    if (guide.lineCount == 1 && guide.points[0] == guide.points[1])
        return;
    const Corners shape = guideShape(guide, reference);
    for (const Vector3& corner : shape)
        if (!finite(corner))
            return;
    canvas->drawSolid(shape, ShapeColour, true);
}
}
