/*
 * Finds movable nodes by screen rectangle, screen point, segment or box through the scene's
 * octree, and places a node where a segment meets another one. A point pick becomes a camera ray
 * and goes on as a segment pick; a move that follows the mouse takes the same path and then uses
 * the hit to place the node. Each query reads at most as many candidates as its fixed buffer
 * holds. The mouse position comes from one source shared by the whole process.
 */
#include "client/scene/SceneClient.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Frustum.h"
#include "engine/math/Ray.h"
#include "engine/scene/Camera.h"
#include "logic/movable/MovableNode.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace QUADRON
{
namespace
{
SceneClient::MousePositionSource& mousePositionSource()
{
    static SceneClient::MousePositionSource s_source;
    return s_source;
}

bool isUnitCoordinate(float value) { return value >= 0.0f && value <= 1.0f; }

// The point at (u, v) of the camera frustum's face whose corners are left-top, right-bottom,
// left-bottom and right-top, in the frustum's corner order.
ZEPH::Vector3 facePoint(const ZEPH::Vector3& leftTop, const ZEPH::Vector3& rightBottom, const ZEPH::Vector3& leftBottom,
                        const ZEPH::Vector3& rightTop, float u, float v)
{
    // v runs down the two side edges and u across between them: (0, 0) gives left-top, (1, 1)
    // right-bottom and (0.5, 0.5) the mean of the four corners.
    const ZEPH::Vector3 left = leftTop * (1.0f - v) + leftBottom * v;
    const ZEPH::Vector3 right = rightTop * (1.0f - v) + rightBottom * v;
    return left * (1.0f - u) + right * u;
}

// The viewing volume of the screen rectangle, corners and planes in the frustum's order.
ZEPH::Frustum rectangleVolume(const std::array<ZEPH::Vector3, 8>& c, float x0, float y0, float x1, float y1)
{
    const auto nearPoint = [&c](float u, float v) { return facePoint(c[0], c[1], c[2], c[3], u, v); };
    const auto farPoint = [&c](float u, float v) { return facePoint(c[4], c[5], c[6], c[7], u, v); };
    ZEPH::Frustum volume;
    ZEPH::Vector3* v = volume.corners;
    // Near face first, then the far face, each as left-top, right-bottom, left-bottom, right-top.
    // The triples below index into this order.
    v[0] = nearPoint(x0, y0);
    v[1] = nearPoint(x1, y1);
    v[2] = nearPoint(x0, y1);
    v[3] = nearPoint(x1, y0);
    v[4] = farPoint(x0, y0);
    v[5] = farPoint(x1, y1);
    v[6] = farPoint(x0, y1);
    v[7] = farPoint(x1, y0);
    // Each triple winds so that the plane's normal points into the volume.
    static constexpr int triples[6][3] = {{0, 1, 2}, {7, 6, 5}, {4, 2, 6}, {3, 5, 1}, {4, 3, 0}, {2, 5, 6}};
    // The planes come out as near, far, left, right, top, bottom. The third triple, for example,
    // takes corners 4, 2 and 6, which all lie at u = x0.
    for (int i = 0; i < 6; ++i)
        volume.planes[i] = ZEPH::Plane(v[triples[i][0]], v[triples[i][1]], v[triples[i][2]]);
    return volume;
}

// Shared by every scene and kept for the process: the pick runs on the main thread only.
std::array<RenderableBase*, SceneClient::ScreenAreaCapacity>& screenAreaBuffer()
{
    // Never deleted, so no destructor runs at exit. Each area pick overwrites it, and only the
    // entries below that pick's count mean anything.
    static auto* s_buffer = new std::array<RenderableBase*, SceneClient::ScreenAreaCapacity>{};
    return *s_buffer;
}

// An invalid box counts as flat, so it adds nothing to the raise in setPartPositionBySegment.
float heightOf(const ZEPH::Box& box) { return box.isValid ? box.vMax.y - box.vMin.y : 0.0f; }
}

void SceneClient::setMousePositionSource(MousePositionSource source) { mousePositionSource() = std::move(source); }

// Without a source the answer is (0, 0), which looks the same as a real position there;
// setPartPosition tests the source itself instead.
ZEPH::Vector2 SceneClient::mousePosition()
{
    const MousePositionSource& source = mousePositionSource();
    return source ? source() : ZEPH::Vector2(0.0f, 0.0f);
}

// The corners are fractions of the screen from 0 to 1, and an empty or reversed rectangle selects
// nothing. useSAT changes only which octree cull tests the volume.
Scene::Selection SceneClient::getRenderablesInScreenArea(float x0, float y0, float x1, float y1, bool useSAT,
                                                         bool keepNested)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::getRenderablesInScreenArea");
    Selection nodes;
    // NaN fails every comparison, so it is refused with the rest.
    if (!(x0 < x1) || !(y0 < y1) || !isUnitCoordinate(x0) || !isUnitCoordinate(y0) || !isUnitCoordinate(x1) ||
        !isUnitCoordinate(y1))
        return nodes;
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (camera == nullptr)
        return nodes;
    const ZEPH::Frustum volume = rectangleVolume(camera->getFrustumCorners(), x0, y0, x1, y1);
    auto& buffer = screenAreaBuffer();
    const std::size_t count = useSAT ? m_octree.SATCull(volume, buffer.data(), buffer.size())
                                     : m_octree.CullFrustum(volume, buffer.data(), buffer.size());
    nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Renderables without a movable node are left out, so the result can be shorter than
        // count.
        if (MovableNode* node = buffer[i]->m_pMovableNode)
            nodes.push_back(node);
    }
    return keepNested ? nodes : filterTopmostNodes(nodes);
}

// Nothing beyond getPoint(length) is found. hit keeps the caller's values when there is no camera
// or no node is hit.
Scene::Selection SceneClient::getRenderablesInScreenPoint(float x, float y, ZEPH::RayHit& hit, float length)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::getRenderablesInScreenPoint");
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (camera == nullptr)
        return {};
    ZEPH::Ray ray;
    camera->getCameraRay(ray, ZEPH::Vector2(x, y));
    return getRenderablesBySegment(ray.origin, ray.getPoint(length), hit);
}

Scene::Selection SceneClient::getRenderablesBySegment(const ZEPH::Vector3& start, const ZEPH::Vector3& end,
                                                      ZEPH::RayHit& hit)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::getRenderablesBySegment");
    // Not normalised: t runs from 0 at start to 1 at end.
    const ZEPH::Ray ray(start, end - start);
    // The octree keeps only the candidates the ray enters, so the capacity is spent on hits.
    std::array<RenderableBase*, SegmentCapacity> candidates;
    const std::size_t count = m_octree.CullSegmentEntered(start, end, candidates.data(), candidates.size());
    // A member, so its storage is reused from pick to pick; the nodes are copied out below because
    // the next pick clears it.
    m_pickInfos.clear();
    for (std::size_t i = 0; i < count; ++i)
    {
        MovableNode* node = candidates[i]->m_pMovableNode;
        if (node == nullptr)
            continue;
        // The distance is a fraction of the segment: one 200 long that enters a box after 50
        // records 0.25. Such values compare only within the same segment.
        PartPickInfo info;
        info.node = node;
        // From inside the box the ray test answers the exit.
        if (ray.intersectBox(node->getWorldAABB(false), info.distance, info.hit))
            m_pickInfos.push_back(info);
    }
    // Stable, so boxes met at the same distance keep the octree's order.
    std::stable_sort(m_pickInfos.begin(), m_pickInfos.end(),
                     [](const PartPickInfo& a, const PartPickInfo& b) { return a.distance < b.distance; });
    if (!m_pickInfos.empty())
        hit = m_pickInfos.front().hit;
    Selection nodes;
    nodes.reserve(m_pickInfos.size());
    for (const PartPickInfo& info : m_pickInfos)
        nodes.push_back(info.node);
    return nodes;
}

Scene::NodeList SceneClient::getPartByRange(const ZEPH::Box& box)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::getPartByRange");
    std::array<RenderableBase*, SegmentCapacity> candidates{};
    const std::size_t count = m_octree.CullAABB(box, candidates.data(), candidates.size());
    NodeList nodes;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (MovableNode* node = candidates[i]->m_pMovableNode)
            nodes.push_back(node);
    }
    return nodes;
}

Scene::NodeList SceneClient::getPartByRange(const ZEPH::Vector3& minimum, const ZEPH::Vector3& maximum)
{
    // The corners as given: a box turned inside out finds nothing.
    return getPartByRange(ZEPH::Box(minimum, maximum));
}

// Without followMouse the node goes straight to position. With it position is ignored, and the
// node goes where the mouse ray, cut at MousePickLength, meets something.
void SceneClient::setPartPosition(MovableNode* node, const ZEPH::Vector3& position, bool followMouse)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::setPartPosition");
    if (node == nullptr)
        return;
    if (!followMouse)
    {
        node->setPosition(position);
        return;
    }
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    const MousePositionSource& mouse = mousePositionSource();
    if (camera == nullptr || !mouse)
        return;
    ZEPH::Ray ray;
    camera->getCameraRay(ray, mouse());
    setPartPositionBySegment(node, ray.origin, ray.getPoint(MousePickLength));
}

// Takes the nearest candidate that is selectable and not a descendant of node. If node itself
// comes first the search ends without a move, so it does not jump to whatever lies behind it.
void SceneClient::setPartPositionBySegment(MovableNode* node, const ZEPH::Vector3& start, const ZEPH::Vector3& end)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::setPartPositionBySegment");
    if (node == nullptr)
        return;
    ZEPH::RayHit hit;
    hit.point = ZEPH::Vector3::ZERO;
    hit.normal = ZEPH::Vector3::ZERO;
    const Selection candidates = getRenderablesBySegment(start, end, hit);
    const ZEPH::Ray ray(start, end - start);
    for (MovableNode* candidate : candidates)
    {
        if (!candidate->getSelectable() || node->isAncestorOf(candidate))
            continue;
        if (candidate == node)
            return;
        // The selection carries no hit points, and hit belongs to the nearest node, which may have
        // been skipped above. The box is therefore tested again for this candidate's own point.
        float distance = 0.0f;
        ZEPH::RayHit onCandidate;
        if (!ray.intersectBox(candidate->getWorldAABB(false), distance, onCandidate))
            return;
        // The raise is the sum of both heights, so 2 and 3 give 5. The second move reads the
        // position again, and so starts from wherever the first one left the node.
        const float raise = heightOf(node->getWorldAABB(true)) + heightOf(candidate->getWorldAABB(true));
        node->moveUntilCollide(ZEPH::Vector3(0.0f, raise, 0.0f));
        node->moveUntilCollide(onCandidate.point - node->getPosition());
        return;
    }
}
}
