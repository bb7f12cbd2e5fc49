// The editor's vertex aids on the key with code 86: the move gizmo's pivot on the vertex of the
// hovered part nearest the pointer, and the dragged selection snapped to nearby vertices.
#include "client/scene/EditorAids.h"
#include "client/scene/NowRayCallBack.h"
#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/math/Ray.h"
#include "engine/scene/Camera.h"
#include "logic/csg/CSGShape.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/Entity.h"
#include "logic/world/GameSettings.h"
#include "logic/world/KeyBinding.h"

#include <algorithm>

namespace QUADRON
{
using EditorAids::listed;
using EditorAids::setDebugSwitch;

namespace
{
constexpr std::int32_t VertexAlignmentKeyCode = 86;
constexpr float VertexRayLength = 1000.0f;
// Start value of the nearest-vertex searches; a vertex this far from the hit point or farther is
// never chosen.
constexpr float NoVertexYet = 1000.0f;
// Compared with a squared length, so it stands for 10 units between the two nodes' positions.
constexpr float SnapNeighbourhoodSquared = 100.0f;
constexpr float SnapDistance = 5.0f;

bool vertexKeyPressed()
{
    const KeyBinding* binding = KeyBinding::findByCode(VertexAlignmentKeyCode);
    return binding != nullptr && binding->isPressing();
}

// The kinds whose vertices the aids use: parts, mesh parts and part operations, all CSG shapes.
CSGShape* vertexSource(Instance* instance)
{
    if (instance == nullptr || dynamic_cast<Entity*>(instance) != nullptr)
        return nullptr;
    return CSGShape::castToCSGShape(instance);
}

std::vector<ZEPH::Vector3> worldVertices(CSGShape& shape)
{
    std::vector<ZEPH::Vector3> vertices;
    // Only the last surface's positions are used; a shape without surfaces yields no vertices.
    const std::vector<CSGShape::SurfaceData>& surfaces = shape.getSurfaces();
    if (surfaces.empty())
        return vertices;
    const ZEPH::Transform& world = shape.getWorldTransform();
    for (const ZEPH::Vector3& position : surfaces.back().positions)
        vertices.push_back(world.xformPoint(position));
    return vertices;
}

// In the order (x, y, z) min or max with x changing fastest.
std::vector<ZEPH::Vector3> boxCornersXFirst(const ZEPH::Box& box)
{
    std::vector<ZEPH::Vector3> corners;
    // Each bit of i picks min or max for one axis: i = 5 is binary 101 and gives (max x, min y,
    // max z).
    for (int i = 0; i < 8; ++i)
        corners.emplace_back((i & 1) ? box.vMax.x : box.vMin.x, (i & 2) ? box.vMax.y : box.vMin.y,
                             (i & 4) ? box.vMax.z : box.vMin.z);
    return corners;
}

}

SceneManagerClient::NodeList SceneManagerClient::pickScreenPoint(float x, float y, ZEPH::RayHit& hit)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneManagerClient::pickScreenPoint");
    if (m_curScene == nullptr)
        return {};
    // Without settings this equals m_lastMousePos, so the motion test below fails and the vertex
    // aids do not run.
    const ZEPH::Vector2 mouse = currentMousePos();
    const GameSettings* settings = m_pEditorLink != nullptr ? m_pEditorLink->getGameSettings() : nullptr;
    NodeList selection;
    for (MovableNode* node : m_curScene->getRenderablesInScreenArea(0.0f, 0.0f, 1.0f, 1.0f, false, true))
    {
        if (node == nullptr || !node->getIsSelectInEditor() || m_bMoving)
            continue;
        selection.push_back(node);
        const bool dragging = settings != nullptr && settings->transformGizmoDragging;
        setDebugSwitch(DebugDraw::DrawTouchPartFaceEffect, dragging);
        if (dragging)
            updateTouchFaces({node});
    }
    if ((mouse - m_lastMousePos).squaredLength() > 0.0f)
    {
        // The pivot comes first, because updateVertexSnap works only with a pivot on a vertex and
        // uses the offset set here. The vertex list is cleared in between, so it stays empty when
        // the snap returns early.
        updatePivotVertex(selection, mouse);
        m_snapVertices.clear();
        updateVertexSnap(selection, mouse);
    }
    // Stored only after the comparison above, which would otherwise never see any motion.
    m_lastMousePos = mouse;
    return m_curScene->getRenderablesInScreenPoint(x, y, hit, SceneClient::MousePickLength);
}

void SceneManagerClient::releasePivotVertex(const NodeList& selection)
{
    // The flag lets the gizmo be put back once per pivot. Without it, each mouse move with the key
    // up would reset the gizmo's position and offset.
    if (m_gizmo != nullptr && m_bPivotFromVertex)
    {
        m_gizmo->setPivotFromVertex(false);
        if (!selection.empty())
            m_gizmo->setPosition(selection.size() >= 2 ? partsBox(selection).getCenter()
                                                       : selection.front()->getWorldOBB().centre);
        m_gizmo->setOffset(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        m_bPivotFromVertex = false;
    }
    setDebugSwitch(DebugDraw::DrawPivotVertex, false);
}

bool SceneManagerClient::hitPointUnder(const ZEPH::Vector2& mouse, ZEPH::Vector3& point) const
{
    ZEPH::Ray ray;
    PhysicsWorld* physics = m_curScene != nullptr ? m_curScene->getPhysicsWorld() : nullptr;
    if (physics == nullptr || !currentCameraRay(mouse, ray))
        return false;
    // No ids are ignored here, so the ray may meet the selection itself. The point is written only
    // on a hit; on a miss the caller's value remains.
    NowRayCallBack callback;
    physics->rayTest(ray, VertexRayLength, callback);
    if (callback.hit)
        point = callback.result.position;
    return callback.hit;
}

void SceneManagerClient::updatePivotVertex(const NodeList& selection, const ZEPH::Vector2& mouse)
{
    // Letting go of the key, changing the gizmo kind or losing the selection all end the pivot
    // here, at the next mouse move.
    if (selection.empty() || !vertexKeyPressed() || m_curGizmoKind != ZEPH::GizmoTransformBase::KindMove ||
        m_pEditorLink == nullptr)
    {
        releasePivotVertex(selection);
        return;
    }
    const EditorWorldLink::ScreenHit pick = m_pEditorLink->rayTestOnScreen(mouse, VertexRayLength, {ZEPH::String()}, {});
    if (!pick.hitPart && !pick.hitBlock)
        return;
    std::vector<ZEPH::Vector3> vertices;
    CSGShape* part = nullptr;
    MovableNode* model = nullptr;
    if (pick.hitPart)
    {
        Instance* instance = Instance::getByRuntimeId(pick.partId);
        if (instance != nullptr && dynamic_cast<Entity*>(instance) != nullptr)
            return;
        part = vertexSource(instance);
        if (part != nullptr)
        {
            Instance* parent = part->getParent();
            model = parent != nullptr && parent->isA("Model") ? MovableNode::fromInstance(parent) : nullptr;
            // An unselected part counts only as a child of a Model; the model's own selection is
            // then checked before the gizmo is moved.
            if (!part->getIsSelectInEditor() && model == nullptr)
                return;
            if (model == nullptr)
                vertices = worldVertices(*part);
            else
            {
                // A model offers the eight corners of its oriented box, not the vertices of its
                // parts.
                const std::array<ZEPH::Vector3, 8> corners = model->getWorldOBB().getCorners();
                vertices.assign(corners.begin(), corners.end());
            }
            // With several nodes selected, the corners of their common box replace whatever was
            // gathered above.
            if (selection.size() >= 2)
                vertices = boxCornersXFirst(partsBox(selection));
        }
    }
    setDebugSwitch(DebugDraw::DrawPivotVertex, true);
    ZEPH::Vector3 hitPoint;
    if (!hitPointUnder(mouse, hitPoint))
        return;
    m_pivotMarkers.clear();
    // Reached with both null when the pick met a block or a kind without usable vertices; the old
    // marker is already gone by then.
    if (part == nullptr && model == nullptr)
        return;
    MovableNode* owner = model != nullptr ? model : part;
    const ZEPH::Vector3 centre =
        selection.size() >= 2 ? partsBox(selection).getCenter() : owner->getWorldAABB(false).getCenter();
    // The centre competes too, so the pivot can go back to it. For a box of size 2 at the origin,
    // a hit at (0.9, 1, 0.8) picks the corner (1, 1, 1), while a hit at (0, 1, 0) is 1 from the
    // centre and 1.41 from the nearest corners, so the centre wins.
    vertices.push_back(centre);
    float best = NoVertexYet;
    for (const ZEPH::Vector3& vertex : vertices)
    {
        const float distance = vertex.distance(hitPoint);
        // The strict comparison keeps the first of equally near vertices, so the centre, added
        // last, loses a tie.
        if (distance < best)
        {
            m_snapVertex = vertex;
            best = distance;
        }
    }
    if (m_gizmo == nullptr)
        return;
    // For a part outside a model the pivot stays fixed while the gizmo is dragged; for a model the
    // condition is that the model itself is selected.
    if ((model == nullptr && !m_gizmo->isDragging()) || (model != nullptr && model->getIsSelectInEditor()))
    {
        m_gizmo->setPosition(m_snapVertex);
        // The vector from the centre to the pivot vertex. updateVertexSnap subtracts it from a
        // target vertex to find where the selection belongs.
        m_gizmo->setOffset(m_snapVertex - centre);
        m_gizmo->setPivotFromVertex(true);
        m_pivotMarkers.push_back(pivotMarker());
        m_bPivotFromVertex = true;
    }
}

SceneManagerClient::Polygon SceneManagerClient::pivotMarker() const
{
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (camera == nullptr)
        return {};
    const ZEPH::Vector3& r = camera->getRight();
    const ZEPH::Vector3& u = camera->getUp();
    const ZEPH::Vector3& v = m_snapVertex;
    // The corners run round the outline: lower right, upper right, upper left, lower left. With
    // unit camera axes the square is 0.25 wide.
    return {v + (r - u) / 8.0f, v + (r + u) / 8.0f, v + (u - r) / 8.0f, v - (r + u) / 8.0f};
}

void SceneManagerClient::updateVertexSnap(const NodeList& selection, const ZEPH::Vector2& mouse)
{
    if (m_gizmo != nullptr && !m_gizmo->isPivotFromVertex())
        return;
    if (selection.empty() || !vertexKeyPressed() || m_gizmo == nullptr || !m_gizmo->isDragging() ||
        m_curScene == nullptr)
    {
        setDebugSwitch(DebugDraw::DrawSnapVertex, false);
        return;
    }
    const Scene::Selection onScreen = m_curScene->getRenderablesInScreenArea(0.0f, 0.0f, 1.0f, 1.0f, false, true);
    MovableNode* first = selection.front();
    // Direct children of a dragged model are left out below: they travel with it, so it would be
    // snapping to itself.
    const MovableNode* model = first->isA("Model") ? first : nullptr;
    setDebugSwitch(DebugDraw::DrawSnapVertex, true);
    ZEPH::Vector3 hitPoint(0.0f, 0.0f, 0.0f);
    hitPointUnder(mouse, hitPoint);
    float best = NoVertexYet;
    ZEPH::Vector3 candidate;
    for (MovableNode* node : onScreen)
    {
        if (node == nullptr || listed(selection, node) || (model != nullptr && node->getParent() == model))
            continue;
        CSGShape* shape = vertexSource(node);
        // The nearness test uses the two nodes' positions, not their vertices, so a large shape
        // with a near corner but a distant position is passed over.
        if (shape == nullptr || (first->getPosition() - shape->getPosition()).squaredLength() >= SnapNeighbourhoodSquared)
            continue;
        for (const ZEPH::Vector3& vertex : worldVertices(*shape))
        {
            // Every vertex of the neighbouring shapes is listed, including those too far from the
            // pointer to be snapped to.
            m_snapVertices.push_back(vertex);
            const float distance = vertex.distance(hitPoint);
            if (distance < best)
            {
                candidate = vertex;
                best = distance;
            }
        }
    }
    // The distance is tested first, so a candidate that was never set is not compared. A candidate
    // equal to the current snap vertex means the selection is already there, and moving it again
    // is skipped.
    if (best >= SnapDistance || candidate == m_snapVertex)
        return;
    m_snapVertex = candidate;
    ZEPH::Vector3 centre;
    if (selection.size() == 1)
    {
        // Places the node so that its pivot vertex meets the target: for a target of (10, 0, 0)
        // and an offset of (1, 1, 1) the position becomes (9, -1, -1).
        first->setPosition(m_snapVertex - m_gizmo->getOffset());
        centre = first->getWorldOBB().centre;
    }
    else
    {
        // Scene::move takes a difference, so the present centre is subtracted as well: target (10,
        // 0, 0), offset (1, 0, 0) and centre (4, 0, 0) give a move of (5, 0, 0).
        Scene::move(selection, m_snapVertex - m_gizmo->getOffset() - partsBox(selection).getCenter(), true);
        centre = partsBox(selection).getCenter();
    }
    m_gizmo->setPosition(m_snapVertex);
    // Taken from the centre as measured after the move, so the next snap starts from where the
    // selection really is.
    m_gizmo->setOffset(m_snapVertex - centre);
    m_pivotMarkers.clear();
}
}
