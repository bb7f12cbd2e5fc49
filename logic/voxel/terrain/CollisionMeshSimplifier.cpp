#include "logic/voxel/terrain/CollisionMeshSimplifier.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
using Quadric = std::array<float, 10>;

// Flip limits: the two other edges of a remaining triangle may not become nearly parallel, and its
// normal may not turn by more than about 78 degrees.
constexpr double CollinearLimit = 0.999;
constexpr double NormalTurnLimit = 0.2;

// Divides by the length, so a zero vector becomes non-finite and the tests below refuse it.
ZEPH::Vector3 unitOf(const ZEPH::Vector3& v)
{
    return v / v.length();
}

float det3(const Quadric& q, int x1, int y1, int z1, int x2, int y2, int z2, int x3, int y3, int z3)
{
    return q[x1] * q[y2] * q[z3] + q[z1] * q[x2] * q[y3] + q[y1] * q[z2] * q[x3] - q[z1] * q[y2] * q[x3] -
           q[x1] * q[z2] * q[y3] - q[y1] * q[x2] * q[z3];
}

float quadricCost(const Quadric& q, const ZEPH::Vector3& p)
{
    const float x = p.x, y = p.y, z = p.z;
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
           2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

void addQuadric(Quadric& sum, const Quadric& q)
{
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] += q[i];
}

// A cost that is not a number counts as above every threshold.
bool costAtMost(float cost, double threshold)
{
    return static_cast<double>(cost) <= threshold;
}
}

bool CollisionMeshSimplifier::namesMissingVertex(const Triangle& triangle, std::int32_t vertexCount)
{
    return std::any_of(triangle.m_indices.begin(), triangle.m_indices.end(),
                       [vertexCount](std::int32_t index) { return index < 0 || index >= vertexCount; });
}

bool CollisionMeshSimplifier::simplifyLossless(bool verbose, double threshold, std::int32_t maxIterations,
                                               bool borderMode)
{
    const std::int32_t vertexCount = static_cast<std::int32_t>(m_vertices.size());
    if (std::any_of(m_triangles.begin(), m_triangles.end(),
                    [vertexCount](const Triangle* t) { return namesMissingVertex(*t, vertexCount); }))
    {
        ZEPH_LOG_ERROR("CollisionMeshSimplifier: a triangle names a vertex that does not exist, nothing simplified");
        return false;
    }

    for (Triangle* t : m_triangles)
        t->m_bDeleted = false;
    std::vector<std::int32_t> firstFlags;
    std::vector<std::int32_t> secondFlags;
    std::int32_t deletedCount = 0;
    for (std::int32_t pass = 0; pass < maxIterations; ++pass)
    {
        rebuildReferences(pass);
        for (Triangle* t : m_triangles)
            t->m_bDirty = false;
        if (verbose)
            ZEPH_LOG_DEBUG("lossless iteration %d", pass);
        if (m_triangles.empty())
            break;

        for (Triangle* t : m_triangles)
        {
            if (!costAtMost(t->m_costs[3], threshold) || t->m_bDeleted || t->m_bDirty)
                continue;
            for (std::int32_t j = 0; j < 3; ++j)
            {
                if (!(static_cast<double>(t->m_costs[j]) < threshold))
                    continue;
                const std::int32_t i0 = t->m_indices[j];
                const std::int32_t i1 = t->m_indices[(j + 1) % 3];
                Vertex& a = *m_vertices[i0];
                const Vertex& b = *m_vertices[i1];
                if (borderMode ? (a.m_bBorder || b.m_bBorder) : (a.m_bBorder != b.m_bBorder))
                    continue;

                ZEPH::Vector3 target;
                collapseCost(i0, i1, target);
                firstFlags.resize(static_cast<std::size_t>(a.m_nRefCount));
                secondFlags.resize(static_cast<std::size_t>(b.m_nRefCount));
                if (collapseFlipsTriangle(target, i1, a, firstFlags) || collapseFlipsTriangle(target, i0, b, secondFlags))
                    continue;

                a.m_position = target;
                addQuadric(a.m_quadric, b.m_quadric);
                const std::int32_t start = static_cast<std::int32_t>(m_refs.size());
                retargetTriangles(i0, a, firstFlags, deletedCount);
                retargetTriangles(i0, b, secondFlags, deletedCount);
                const std::int32_t count = static_cast<std::int32_t>(m_refs.size()) - start;
                // The fan's new entries overwrite the old ones in place when they fit.
                if (count <= a.m_nRefCount)
                {
                    if (count > 0)
                        std::copy(m_refs.begin() + start, m_refs.end(), m_refs.begin() + a.m_nFirstRef);
                }
                else
                    a.m_nFirstRef = start;
                a.m_nRefCount = count;
                break;
            }
        }
        if (deletedCount <= 0)
            break;
        deletedCount = 0;
    }
    compactMesh();
    return true;
}

void CollisionMeshSimplifier::rebuildReferences(std::int32_t pass)
{
    if (pass > 0)
        std::erase_if(m_triangles, [](const Triangle* t) { return t->m_bDeleted; });
    if (pass == 0)
    {
        computePlaneQuadrics();
        for (Triangle* t : m_triangles)
            updateTriangleCosts(*t);
    }

    for (Vertex* v : m_vertices)
    {
        v->m_nFirstRef = 0;
        v->m_nRefCount = 0;
    }
    for (const Triangle* t : m_triangles)
        for (const std::int32_t index : t->m_indices)
            ++m_vertices[index]->m_nRefCount;
    std::int32_t first = 0;
    for (Vertex* v : m_vertices)
    {
        v->m_nFirstRef = first;
        first += v->m_nRefCount;
        v->m_nRefCount = 0;
    }
    m_refs.resize(m_triangles.size() * 3);
    for (std::size_t i = 0; i < m_triangles.size(); ++i)
        for (std::int32_t k = 0; k < 3; ++k)
        {
            Vertex& v = *m_vertices[m_triangles[i]->m_indices[k]];
            m_refs[static_cast<std::size_t>(v.m_nFirstRef + v.m_nRefCount)] = {static_cast<std::int32_t>(i), k};
            ++v.m_nRefCount;
        }

    if (pass == 0)
        findBorderVertices();
}

void CollisionMeshSimplifier::computePlaneQuadrics()
{
    for (Vertex* v : m_vertices)
        v->m_quadric.fill(0.0f);
    for (Triangle* t : m_triangles)
    {
        const ZEPH::Vector3& p0 = m_vertices[t->m_indices[0]]->m_position;
        const ZEPH::Vector3& p1 = m_vertices[t->m_indices[1]]->m_position;
        const ZEPH::Vector3& p2 = m_vertices[t->m_indices[2]]->m_position;
        const ZEPH::Vector3 n = unitOf((p1 - p0).cross(p2 - p0));
        t->m_normal = n;
        const float d = -n.dot(p0);
        const Quadric plane{n.x * n.x, n.x * n.y, n.x * n.z, n.x * d, n.y * n.y,
                            n.y * n.z, n.y * d,   n.z * n.z, n.z * d, d * d};
        for (const std::int32_t index : t->m_indices)
            addQuadric(m_vertices[index]->m_quadric, plane);
    }
}

void CollisionMeshSimplifier::findBorderVertices()
{
    for (Vertex* v : m_vertices)
        v->m_bBorder = false;
    for (const Vertex* v : m_vertices)
    {
        m_fanIndices.clear();
        m_fanCounts.clear();
        for (std::int32_t j = 0; j < v->m_nRefCount; ++j)
        {
            const Triangle& t = *m_triangles[m_refs[static_cast<std::size_t>(v->m_nFirstRef + j)].m_nTriangle];
            for (const std::int32_t index : t.m_indices)
            {
                const auto found = std::find(m_fanIndices.begin(), m_fanIndices.end(), index);
                if (found == m_fanIndices.end())
                {
                    m_fanIndices.push_back(index);
                    m_fanCounts.push_back(1);
                }
                else
                    ++m_fanCounts[static_cast<std::size_t>(found - m_fanIndices.begin())];
            }
        }
        for (std::size_t j = 0; j < m_fanIndices.size(); ++j)
            if (m_fanCounts[j] == 1)
                m_vertices[m_fanIndices[j]]->m_bBorder = true;
    }
}

float CollisionMeshSimplifier::collapseCost(std::int32_t i0, std::int32_t i1, ZEPH::Vector3& target) const
{
    const Vertex& v0 = *m_vertices[i0];
    const Vertex& v1 = *m_vertices[i1];
    Quadric q = v0.m_quadric;
    addQuadric(q, v1.m_quadric);
    const float det = det3(q, 0, 1, 2, 1, 4, 5, 2, 5, 7);
    if (det != 0.0f && !(v0.m_bBorder && v1.m_bBorder))
    {
        target.x = -det3(q, 1, 2, 3, 4, 5, 6, 5, 7, 8) / det;
        target.y = det3(q, 0, 2, 3, 1, 5, 6, 2, 7, 8) / det;
        target.z = -det3(q, 0, 1, 3, 1, 4, 6, 2, 5, 8) / det;
        return quadricCost(q, target);
    }
    const ZEPH::Vector3 mid = (v0.m_position + v1.m_position) / 2.0f;
    const float cost0 = quadricCost(q, v0.m_position);
    const float cost1 = quadricCost(q, v1.m_position);
    const float costMid = quadricCost(q, mid);
    const float cost = std::min(cost0, std::min(cost1, costMid));
    target = v0.m_position;
    if (cost1 == cost)
        target = v1.m_position;
    if (costMid == cost)
        target = mid;
    return cost;
}

void CollisionMeshSimplifier::updateTriangleCosts(Triangle& t) const
{
    for (std::int32_t k = 0; k < 3; ++k)
        updateEdgeCost(t, k);
    t.m_costs[3] = std::min(t.m_costs[0], std::min(t.m_costs[1], t.m_costs[2]));
}

void CollisionMeshSimplifier::updateEdgeCost(Triangle& t, std::int32_t edge) const
{
    ZEPH::Vector3 unused;
    t.m_costs[edge] = collapseCost(t.m_indices[edge], t.m_indices[(edge + 1) % 3], unused);
}

bool CollisionMeshSimplifier::collapseFlipsTriangle(const ZEPH::Vector3& target, std::int32_t i1, const Vertex& a,
                                                    std::vector<std::int32_t>& flags) const
{
    for (std::int32_t k = 0; k < a.m_nRefCount; ++k)
    {
        const Ref& ref = m_refs[static_cast<std::size_t>(a.m_nFirstRef + k)];
        const Triangle& t = *m_triangles[ref.m_nTriangle];
        if (t.m_bDeleted)
            continue;
        const std::int32_t ia = t.m_indices[(ref.m_nCorner + 1) % 3];
        const std::int32_t ib = t.m_indices[(ref.m_nCorner + 2) % 3];
        if (ia == i1 || ib == i1)
        {
            // The triangle holds the collapsed edge and disappears with it.
            flags[static_cast<std::size_t>(k)] = 1;
            continue;
        }
        const ZEPH::Vector3 d1 = unitOf(m_vertices[ia]->m_position - target);
        const ZEPH::Vector3 d2 = unitOf(m_vertices[ib]->m_position - target);
        // Written so that a non-finite value refuses the collapse.
        if (!(static_cast<double>(std::fabs(d1.dot(d2))) <= CollinearLimit))
            return true;
        flags[static_cast<std::size_t>(k)] = 0;
        const ZEPH::Vector3 n = unitOf(d1.cross(d2));
        if (!(static_cast<double>(n.dot(t.m_normal)) >= NormalTurnLimit))
            return true;
    }
    return false;
}

void CollisionMeshSimplifier::retargetTriangles(std::int32_t i0, const Vertex& v,
                                                const std::vector<std::int32_t>& flags, std::int32_t& deletedCount)
{
    for (std::int32_t k = 0; k < v.m_nRefCount; ++k)
    {
        // A copy: appending below may move the list.
        const Ref ref = m_refs[static_cast<std::size_t>(v.m_nFirstRef + k)];
        Triangle& t = *m_triangles[ref.m_nTriangle];
        if (t.m_bDeleted)
            continue;
        if (flags[static_cast<std::size_t>(k)] != 0)
        {
            t.m_bDeleted = true;
            ++deletedCount;
            continue;
        }
        t.m_indices[ref.m_nCorner] = i0;
        t.m_bDirty = true;
        // The edge facing the moved corner joins two vertices that did not change: its cost stays.
        updateEdgeCost(t, ref.m_nCorner);
        updateEdgeCost(t, (ref.m_nCorner + 2) % 3);
        t.m_costs[3] = std::min(t.m_costs[0], std::min(t.m_costs[1], t.m_costs[2]));
        m_refs.push_back(ref);
    }
}

void CollisionMeshSimplifier::compactMesh()
{
    for (Vertex* v : m_vertices)
        v->m_nRefCount = 0;
    std::erase_if(m_triangles, [](const Triangle* t) { return t->m_bDeleted; });
    for (const Triangle* t : m_triangles)
        for (const std::int32_t index : t->m_indices)
            m_vertices[index]->m_nRefCount = 1;

    std::int32_t next = 0;
    for (Vertex* v : m_vertices)
        if (v->m_nRefCount != 0)
        {
            v->m_nFirstRef = next;
            m_vertices[next]->m_position = v->m_position;
            ++next;
        }
    for (Triangle* t : m_triangles)
        for (std::int32_t& index : t->m_indices)
            index = m_vertices[index]->m_nFirstRef;
    m_vertices.resize(static_cast<std::size_t>(next));
}
}
