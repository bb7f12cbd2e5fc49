/*
 * Collects the triangles of both operands of a boolean operation and marks those that lie inside
 * the other operand. addTriangle fills the pool, merging corners into a shared point list and
 * dropping collapsed triangles. classifyFaces has to follow the last addTriangle: it builds a box
 * tree over the whole pool and sends a ray from each triangle that reaches the operands' common
 * box. countsAsInside walks the tree with that ray and decides by the parity of its crossings, and
 * rays that test many triangles are charged to the budget.
 */
#include "logic/csg/FacePool.h"

#include "engine/math/Plane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
// Tolerance of the box and ray tests of the inside classification.
constexpr float kPoolTolerance = 1e-5f;
// What testing a ray against one triangle costs in the merge budget's steps (some 100 ns of the
// sanitizer build, a step some 5), and how many tests of each ray a face's own steps already
// cover. Where the tree separates the triangles a ray tests a few; triangles piled in one place
// are all tested by every ray, which makes a merge's time quadratic in its pieces.
constexpr std::uint64_t kStepsPerTestedTriangle = 20;
constexpr std::uint64_t kTestsCoveredPerRay = 16;

// Node index in the low 29 bits of a walk entry, its state in the top 3.
constexpr std::uint32_t kWalkNodeMask = (1u << 29) - 1;
// An inner node whose box is hit passes through all four in order; a leaf chain, or an inner node
// the ray misses, goes from WalkTest straight to WalkDone.
enum WalkState : std::uint32_t
{
    WalkTest = 0,
    WalkLeft = 1,
    WalkRight = 2,
    WalkDone = 3,
};
// Node 5 in state WalkRight packs to 0x40000005. Pool indices must stay below 2^29 or the mask
// cuts them.
std::uint32_t packWalkEntry(std::int32_t node, WalkState state)
{
    return (std::uint32_t(node) & kWalkNodeMask) | (std::uint32_t(state) << 29);
}

// Intersects the ray's parameter ranges between the box's three pairs of planes. For x from 0 to
// 1, an origin at x = -1 and a direction of 1 the range is 1 to 2. An origin inside the box counts
// as a hit, a box wholly behind the origin does not.
bool rayHitsPoolBox(const ZEPH::Box& box, const ZEPH::Vector3& origin, const ZEPH::Vector3& direction)
{
    float nearT = -1e20f;
    float farT = 1e20f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to these planes would divide by zero, so here only the origin's place
        // between them matters.
        if (direction[axis] == 0.0f)
        {
            if (origin[axis] < box.vMin[axis] || origin[axis] > box.vMax[axis])
                return false;
            continue;
        }
        float t1 = (box.vMin[axis] - origin[axis]) / direction[axis];
        float t2 = (box.vMax[axis] - origin[axis]) / direction[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        nearT = std::max(nearT, t1);
        farT = std::min(farT, t2);
        if (nearT > farT || farT < 0.0f)
            return false;
    }
    return true;
}

// Whether p lies in the plane of the triangle of the three corners and in the triangle: the
// signs of the edge functions in the two axes across the normal's largest one, in doubles.
// Solving for coordinates in the corners' basis loses too much on small triangles far from the
// origin.
bool isPointInPoolTriangle(const ZEPH::Vector3& p, const ZEPH::Vector3& c0, const ZEPH::Vector3& c1,
                           const ZEPH::Vector3& c2, const ZEPH::Vector3& normal)
{
    // With a unit normal the dot product is the distance of p from the plane.
    if (std::fabs(normal.dot(p - c0)) > kPoolTolerance)
        return false;
    int dropped = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (std::fabs(normal[axis]) > std::fabs(normal[dropped]))
            dropped = axis;
    const int u = (dropped + 1) % 3;
    const int v = (dropped + 2) % 3;
    const ZEPH::Vector3* corners[3] = {&c0, &c1, &c2};
    double signs[3];
    double scale = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        const ZEPH::Vector3& a = *corners[k];
        const ZEPH::Vector3& b = *corners[(k + 1) % 3];
        const double edgeU = double(b[u]) - double(a[u]);
        const double edgeV = double(b[v]) - double(a[v]);
        signs[k] = edgeU * (double(p[v]) - double(a[v])) - edgeV * (double(p[u]) - double(a[u]));
        scale = std::max(scale, edgeU * edgeU + edgeV * edgeV);
    }
    // The edge functions are products of two lengths, so the tolerance scales with the longest
    // projected edge squared: an edge of 2 gives 4e-6.
    const double tolerance = scale * 1e-6;
    const bool noneNegative = signs[0] >= -tolerance && signs[1] >= -tolerance && signs[2] >= -tolerance;
    const bool nonePositive = signs[0] <= tolerance && signs[1] <= tolerance && signs[2] <= tolerance;
    // Either sign is accepted because the projected winding depends on which way the normal points
    // along the dropped axis.
    return noneNegative || nonePositive;
}

// The comparison is written as a negated conjunction, so a NaN bound answers false.
bool poolBoxesMeet(const ZEPH::Box& a, const ZEPH::Box& b, float tolerance)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(a.vMin[axis] <= b.vMax[axis] + tolerance && b.vMin[axis] <= a.vMax[axis] + tolerance))
            return false;
    return true;
}
}

// Cutting a cell to 32 bits only costs collisions: cells 2^32 apart hash alike and operator==
// still tells them apart.
std::size_t CSGBrushOperation::FacePool::SnapKeyHash::operator()(const SnapKey& key) const
{
    std::uint32_t h = 5381;
    h = h * 33 + std::uint32_t(key.x);
    h = h * 33 + std::uint32_t(key.y);
    h = h * 33 + std::uint32_t(key.z);
    return h;
}

std::int64_t CSGBrushOperation::FacePool::snapCell(float coordinate) const
{
    // The shift of 0.31234 cells keeps coordinates at multiples of the snap off the cell borders,
    // where rounding would part equal corners: with a snap of 0.5, 1.0 gives 2.31 and lands in
    // cell 2. A snap of 0 at coordinate 0 gives 0 times infinity, a NaN.
    const double cell = (double(coordinate) + double(m_fVertexSnap) * 0.31234) * (1.0 / double(m_fVertexSnap));
    // A snap of 0 or coordinates beyond the grid's range land in the outermost cells rather
    // than overflow the conversion.
    if (std::isnan(cell))
        return 0;
    // 2^62 is exact as a double and fits the 64-bit result. The conversion truncates towards zero,
    // so cell 0 covers values from -1 to 1, both exclusive.
    constexpr double highest = double(std::int64_t(1) << 62);
    return std::int64_t(std::clamp(cell, -highest, highest));
}

void CSGBrushOperation::FacePool::addTriangle(const ZEPH::Vector3 (&corners)[3], const ZEPH::Vector2 (&uvs)[3],
                                              std::int32_t colorValue, bool fromB, std::int32_t uvMode)
{
    std::int32_t indices[3];
    for (int k = 0; k < 3; ++k)
    {
        const SnapKey key{snapCell(corners[k].x), snapCell(corners[k].y), snapCell(corners[k].z)};
        // The size before the insertion is the index push_back fills next. The first corner in a
        // cell fixes the point, and later corners there take its position.
        const auto [entry, added] = m_snapMap.try_emplace(key, std::int32_t(m_points.size()));
        if (added)
            m_points.push_back(corners[k]);
        indices[k] = entry->second;
    }
    // Points added above stay in the list even when the triangle is dropped, but its colour is not
    // registered.
    if (indices[0] == indices[2] || indices[1] == indices[0] || indices[1] == indices[2])
        return;

    // Indices follow first appearance: colours 7, 3, 7 get 0, 1, 0. The map itself iterates by
    // colour value, not by index.
    const std::int32_t colorIndex =
        m_colorMap.try_emplace(colorValue, std::int32_t(m_colorMap.size())).first->second;
    Triangle triangle;
    triangle.fromB = fromB;
    for (int k = 0; k < 3; ++k)
    {
        triangle.points[k] = indices[k];
        triangle.uvs[k] = uvs[k];
    }
    triangle.colorIndex = colorIndex;
    triangle.uvMode = uvMode;
    m_triangles.push_back(triangle);
}

bool CSGBrushOperation::FacePool::classifyFaces(CSGMergeBudget& budget)
{
    const int triangleCount = int(m_triangles.size());
    // Triangle i owns leaf node i, and inner nodes follow from triangleCount on. A split leaves at
    // least four triangles on either side, so inner nodes stay far fewer than the room kept for
    // them.
    m_nodes.assign(std::size_t(triangleCount) * 3, TreeNode());
    m_nNextFreeNode = triangleCount;
    m_nMaxDepth = 0;

    ZEPH::Box boxA;
    ZEPH::Box boxB;
    const ZEPH::Vector3 grow(m_fVertexSnap, m_fVertexSnap, m_fVertexSnap);
    for (int i = 0; i < triangleCount; ++i)
    {
        const Triangle& triangle = m_triangles[std::size_t(i)];
        TreeNode& node = m_nodes[std::size_t(i)];
        node.face = i;
        for (std::int32_t point : triangle.points)
            node.box.mergePoint(m_points[std::size_t(point)]);
        node.centre = node.box.getCenter();
        // A triangle lying along an axis plane has a flat box; growing it by the snap gives it
        // thickness and lets operands that merely touch count as meeting.
        node.box.vMin -= grow;
        node.box.vMax += grow;
        (triangle.fromB ? boxB : boxA).merge(node.box);
    }

    ZEPH::Box overlap;
    bool apart = false;
    for (int axis = 0; axis < 3; ++axis)
        apart = apart || boxB.vMax[axis] < boxA.vMin[axis] || boxB.vMin[axis] > boxA.vMax[axis];
    if (!apart)
    {
        ZEPH::Vector3 minimum;
        ZEPH::Vector3 maximum;
        for (int axis = 0; axis < 3; ++axis)
        {
            minimum[axis] = std::max(boxA.vMin[axis], boxB.vMin[axis]);
            maximum[axis] = std::min(boxA.vMax[axis], boxB.vMax[axis]);
        }
        overlap.setExtents(minimum, maximum);
    }

    std::vector<std::int32_t> order(static_cast<std::size_t>(triangleCount));
    for (int i = 0; i < triangleCount; ++i)
        order[std::size_t(i)] = i;
    // An empty pool gets root -1, which is never walked because the loop below then has no
    // triangle.
    m_nRoot = buildTree(order, 0, triangleCount, 1);

    // Operands whose boxes do not meet leave every triangle outside.
    if (!overlap.isValid)
        return true;
    for (int j = 0; j < triangleCount; ++j)
    {
        Triangle& triangle = m_triangles[std::size_t(j)];
        // A triangle away from the common box cannot lie inside the other operand, so it keeps its
        // default marks and costs no ray.
        if (!poolBoxesMeet(overlap, m_nodes[std::size_t(j)].box, kPoolTolerance))
            continue;
        std::uint64_t tested = 0;
        triangle.inside = countsAsInside(j, triangle.meetsOppositeFace, tested);
        // A ray that tested 26 triangles is charged for 10 of them, 200 steps; one that tested 16
        // or fewer is charged nothing.
        const std::uint64_t uncovered = tested > kTestsCoveredPerRay ? tested - kTestsCoveredPerRay : 0;
        if (!budget.take(uncovered * kStepsPerTestedTriangle))
            return false;
    }
    return true;
}

// Halves the range at the median centre along the longest side until at most MaxLeafTriangles
// remain. 20 triangles become 10 and 10, then four groups of 5, which makes three inner nodes and
// a depth of 3.
std::int32_t CSGBrushOperation::FacePool::buildTree(std::vector<std::int32_t>& order, int from, int count, int depth)
{
    m_nMaxDepth = std::max(m_nMaxDepth, depth);
    if (count == 0)
        return -1;
    if (count <= MaxLeafTriangles)
    {
        // The last leaf keeps next at -1 from the reset in classifyFaces, which ends the chain.
        // The group is known by its first leaf, so it needs no node of its own.
        for (int i = 0; i + 1 < count; ++i)
            m_nodes[std::size_t(order[std::size_t(from + i)])].next = order[std::size_t(from + i + 1)];
        return order[std::size_t(from)];
    }

    ZEPH::Box box;
    for (int i = 0; i < count; ++i)
        box.merge(m_nodes[std::size_t(order[std::size_t(from + i)])].box);
    const ZEPH::Vector3 size = box.getSize();
    int axis = 0;
    if (size.y > size.x)
        axis = 1;
    if (size.z > std::max(size.x, size.y))
        axis = 2;
    const auto first = order.begin() + from;
    // Corners from scripts may be NaN; they sort last, so that the order stays strict.
    const auto key = [&](std::int32_t node) {
        const float centre = m_nodes[std::size_t(node)].centre[axis];
        return std::isnan(centre) ? std::numeric_limits<float>::infinity() : centre;
    };
    // Only the partition around the median is needed, not a full sort. Splitting by count keeps
    // the depth logarithmic even when all centres coincide.
    std::nth_element(first, first + count / 2, first + count,
                     [&](std::int32_t a, std::int32_t b) { return key(a) < key(b); });

    const std::int32_t left = buildTree(order, from, count / 2, depth + 1);
    const std::int32_t right = buildTree(order, from + count / 2, count - count / 2, depth + 1);
    const std::int32_t index = m_nNextFreeNode++;
    TreeNode& node = m_nodes[std::size_t(index)];
    node.face = -1;
    node.left = left;
    node.right = right;
    node.next = -1;
    node.box = box;
    node.centre = box.getCenter();
    return index;
}

// Merges crossings at nearly the same distance, so a ray through an edge shared by two triangles
// counts one surface, not two. The tolerance is 1e-4 up to distance 1 and relative beyond: 50 and
// 50.004 merge, 0.5 and 0.5002 do not.
void CSGBrushOperation::FacePool::recordHit(std::vector<float>& hits, float distance) const
{
    for (float known : hits)
        if (std::fabs(known - distance) <= std::max({1.0f, std::fabs(known), std::fabs(distance)}) * 1e-4f)
            return;
    hits.push_back(distance);
}

// Shoots a ray from the triangle's centroid along its normal and counts crossings with both
// operands. Where the normal points out of a closed operand, the ray crosses that operand an even
// number of times, so the parity of the sum is that of the other operand.
bool CSGBrushOperation::FacePool::countsAsInside(int j, bool& meetsOppositeFace, std::uint64_t& tested) const
{
    meetsOppositeFace = false;
    const Triangle& triangle = m_triangles[std::size_t(j)];
    const ZEPH::Vector3& a = m_points[std::size_t(triangle.points[0])];
    const ZEPH::Vector3& b = m_points[std::size_t(triangle.points[1])];
    const ZEPH::Vector3& c = m_points[std::size_t(triangle.points[2])];
    const ZEPH::Vector3 origin = (a + b + c) * 0.33333334f;
    const ZEPH::Vector3 direction = ZEPH::Plane(a, b, c, true).normal;

    // One list per operand, so that surfaces of A and B at the same distance are not merged into
    // one crossing.
    std::vector<float> hits[2];
    std::vector<std::uint32_t> stack;
    // The stack holds at most one entry per tree level, so this reserve covers the deepest path.
    stack.reserve(std::size_t(m_nMaxDepth) + 1);
    stack.push_back(packWalkEntry(m_nRoot, WalkTest));
    while (true)
    {
        std::uint32_t& entry = stack.back();
        const std::int32_t nodeIndex = std::int32_t(entry & kWalkNodeMask);
        const TreeNode& node = m_nodes[std::size_t(nodeIndex)];
        switch (WalkState(entry >> 29))
        {
        case WalkTest:
            if (node.face < 0)
            {
                entry = packWalkEntry(nodeIndex, rayHitsPoolBox(node.box, origin, direction) ? WalkLeft : WalkDone);
                break;
            }
            for (std::int32_t leaf = nodeIndex; leaf >= 0; leaf = m_nodes[std::size_t(leaf)].next)
            {
                const TreeNode& candidate = m_nodes[std::size_t(leaf)];
                // The triangle must not meet itself. Candidates dropped by their box are not
                // counted as tested and so cost no budget.
                if (candidate.face == j || !rayHitsPoolBox(candidate.box, origin, direction))
                    continue;
                ++tested;
                const Triangle& other = m_triangles[std::size_t(candidate.face)];
                const ZEPH::Vector3& p0 = m_points[std::size_t(other.points[0])];
                const ZEPH::Vector3& p1 = m_points[std::size_t(other.points[1])];
                const ZEPH::Vector3& p2 = m_points[std::size_t(other.points[2])];
                const ZEPH::Vector3 otherNormal = ZEPH::Plane(p0, p1, p2, true).normal;
                std::vector<float>& operandHits = hits[other.fromB ? 1 : 0];
                // The hit at distance 0 flips the parity: A's copy goes from 0 crossings to 1 and
                // counts as inside, while B's copy stays outside. Several coplanar pieces meeting
                // at the origin still record one hit.
                if (otherNormal.squaredDistance(direction) < 1e-10f &&
                    isPointInPoolTriangle(origin, p0, p1, p2, otherNormal))
                {
                    // A coplanar face of the same facing: of the two copies, the one of A goes.
                    if (!triangle.fromB)
                        recordHit(operandHits, 0.0f);
                    continue;
                }
                if (otherNormal.squaredDistance(-direction) < 1e-10f &&
                    isPointInPoolTriangle(origin, p0, p1, p2, otherNormal))
                {
                    // A coplanar face of the other facing lies at the start of the ray: no crossing.
                    meetsOppositeFace = true;
                    continue;
                }
                // Solves origin + t * direction = p0 + u * e1 + v * e2 by determinants. A
                // determinant near zero means the ray runs along the plane or the triangle is
                // tiny, and dividing by it would be meaningless.
                const ZEPH::Vector3 e1 = p1 - p0;
                const ZEPH::Vector3 e2 = p2 - p0;
                const ZEPH::Vector3 q = direction.cross(e2);
                const float det = e1.dot(q);
                if (std::fabs(det) < 1e-8f)
                    continue;
                const ZEPH::Vector3 s = origin - p0;
                const float u = s.dot(q) / det;
                // The slack makes a ray through a shared edge hit both neighbours rather than slip
                // between them; recordHit then merges the pair.
                if (u < -kPoolTolerance || u > 1.0f + kPoolTolerance)
                    continue;
                const ZEPH::Vector3 r = s.cross(e1);
                const float v = direction.dot(r) / det;
                if (v < -kPoolTolerance || u + v > 1.0f + kPoolTolerance)
                    continue;
                const float t = e2.dot(r) / det;
                // Drops crossings behind the origin or at it.
                if (t < kPoolTolerance)
                    continue;
                recordHit(operandHits, origin.distance(origin + direction * t));
            }
            entry = packWalkEntry(nodeIndex, WalkDone);
            break;
        case WalkLeft:
            // The state advances before the child is pushed, because a push may move the stack's
            // storage and invalidate entry.
            entry = packWalkEntry(nodeIndex, WalkRight);
            stack.push_back(packWalkEntry(node.left, WalkTest));
            break;
        case WalkRight:
            entry = packWalkEntry(nodeIndex, WalkDone);
            stack.push_back(packWalkEntry(node.right, WalkTest));
            break;
        default:
            // Only the root is left and it is finished. Two crossings of one operand and one of
            // the other make 3, which is odd and means inside.
            if (stack.size() == 1)
                return (hits[0].size() + hits[1].size()) % 2 == 1;
            stack.pop_back();
            break;
        }
    }
}
}
