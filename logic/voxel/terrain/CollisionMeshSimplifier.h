#pragma once

#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace QUADRON
{
// Reduces a terrain's merged collision mesh by quadric edge collapses that keep its shape: welds
// vertices at byte-identical positions, drops repeated triangles, collapses only cheap edges between
// interior vertices that neither flip nor squash a neighbour, then removes what is left unused.
//
// The caller fills the two queues with objects it owns and frees them afterwards: vertex and
// triangle numbers are queue positions, the objects never move, and the queues drop pointers (to
// welded vertices, repeated, deleted or invalid triangles, unused vertices) without freeing them.
// The result is read back from the queues in order.
class CollisionMeshSimplifier
{
public:
    struct Vertex
    {
        ZEPH::Vector3 m_position;
        // Index of the vertex's first entry in the reference list; its new index in compaction.
        std::int32_t m_nFirstRef = 0;
        // Number of its reference entries; in compaction, whether the vertex is still used.
        std::int32_t m_nRefCount = 0;
        // The symmetric 4×4 sum of plane equations (a, b, c, d) of its triangles, stored as
        // a·a, a·b, a·c, a·d, b·b, b·c, b·d, c·c, c·d, d·d.
        std::array<float, 10> m_quadric{};
        bool m_bBorder = false;
    };

    struct Triangle
    {
        std::array<std::int32_t, 3> m_indices{};
        // The collapse costs of the edges (0, 1), (1, 2), (2, 0) and their minimum.
        std::array<float, 4> m_costs{};
        bool m_bDeleted = false;
        bool m_bDirty = false;
        ZEPH::Vector3 m_normal;
    };

    struct Ref
    {
        std::int32_t m_nTriangle = 0;
        std::int32_t m_nCorner = 0;
    };

    // A triangle's indices rotated to start at the smallest, so that the same triangle in the same
    // cyclic order has one key and the other winding another.
    struct TriangleKey
    {
        std::array<std::int32_t, 3> m_indices{};
    };

    // Welds the vertices at byte-identical positions (unless skipped), renumbers the triangles and
    // drops the repeated ones; a triangle naming a vertex that does not exist is dropped with an
    // error. Degenerate triangles stay. True when something was merged or dropped.
    bool weldDuplicates(bool skipWelding);

    // Collapse passes until one deletes nothing or maxIterations have run, then compaction. With
    // borderMode no edge touching the outline moves; without, only edges whose two ends are both
    // on it or both off it. False, with an error and the mesh unchanged, when a triangle names a
    // vertex that does not exist.
    bool simplifyLossless(bool verbose, double threshold, std::int32_t maxIterations, bool borderMode);

    // Two triangles are the same when their keys' 12 bytes are equal as memory.
    static TriangleKey triangleKey(const Triangle& triangle);

    std::deque<Triangle*> m_triangles;
    std::deque<Vertex*> m_vertices;

private:
    void rebuildReferences(std::int32_t pass);
    void computePlaneQuadrics();
    void findBorderVertices();
    void compactMesh();
    float collapseCost(std::int32_t i0, std::int32_t i1, ZEPH::Vector3& target) const;
    void updateTriangleCosts(Triangle& triangle) const;
    void updateEdgeCost(Triangle& triangle, std::int32_t edge) const;
    // Whether moving vertex a to target, as it merges with vertex i1, would make one of a's
    // remaining triangles degenerate or turn it over; flags which of a's triangles hold i1.
    bool collapseFlipsTriangle(const ZEPH::Vector3& target, std::int32_t i1, const Vertex& a,
                               std::vector<std::int32_t>& flags) const;
    void retargetTriangles(std::int32_t i0, const Vertex& v, const std::vector<std::int32_t>& flags,
                           std::int32_t& deletedCount);
    static bool namesMissingVertex(const Triangle& triangle, std::int32_t vertexCount);
    bool dropInvalidTriangles();
    bool weldVertices();
    bool dropRepeatedTriangles();

    std::vector<Ref> m_refs;
    // Scratch of the border search: the vertex indices around one vertex and how often each occurs.
    std::vector<std::int32_t> m_fanIndices;
    std::vector<std::int32_t> m_fanCounts;
};
}
