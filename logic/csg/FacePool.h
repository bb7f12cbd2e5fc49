#pragma once

#include "logic/csg/CSGBrushOperation.h"

#include "engine/math/Box.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
// The triangles of both operands of one boolean operation, their corners snapped to a grid
// of vertexSnap cells so that pieces cut from either operand share their points, and the
// inside test of every triangle against the other operand.
class CSGBrushOperation::FacePool
{
public:
    // 64-bit: at the smallest snap, 1e-6, coordinates past 2,147 units overflow 32-bit cells.
    struct SnapKey
    {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t z = 0;
        bool operator==(const SnapKey& other) const { return x == other.x && y == other.y && z == other.z; }
    };
    struct SnapKeyHash
    {
        // 5381, then h * 33 + the low 32 bits of the coordinate for x, y and z, in 32-bit arithmetic.
        std::size_t operator()(const SnapKey& key) const;
    };

    struct Triangle
    {
        bool fromB = false;
        bool inside = false;
        // Lies on a face of the other operand that faces the other way: the operands only touch
        // there, and no result but the difference keeps a face in that place.
        bool meetsOppositeFace = false;
        std::int32_t points[3] = {0, 0, 0};
        ZEPH::Vector2 uvs[3];
        // Index into the colour map.
        std::int32_t colorIndex = 0;
        std::int32_t uvMode = 0;
    };

    // A node of the box tree: a leaf group is a chain of leaves linked by next.
    struct TreeNode
    {
        std::int32_t face = -1;
        std::int32_t left = -1;
        std::int32_t right = -1;
        std::int32_t next = -1;
        ZEPH::Vector3 centre;
        ZEPH::Box box;
    };

    static constexpr int MaxLeafTriangles = 8;

    explicit FacePool(float vertexSnap) : m_fVertexSnap(vertexSnap) {}

    // Snaps the corners and adds the triangle unless two of its corners share a cell.
    void addTriangle(const ZEPH::Vector3 (&corners)[3], const ZEPH::Vector2 (&uvs)[3], std::int32_t colorValue,
                     bool fromB, std::int32_t uvMode);
    // Marks the triangles that lie inside the other operand, by the parity of a ray's hits.
    // Each triangle a ray is tested against is charged to the budget; false once it is
    // exceeded, the marks then incomplete.
    bool classifyFaces(CSGMergeBudget& budget);

    const std::vector<ZEPH::Vector3>& getPoints() const { return m_points; }
    const std::vector<Triangle>& getTriangles() const { return m_triangles; }
    const std::map<std::int32_t, std::int32_t>& getColorMap() const { return m_colorMap; }

    // The cell of a coordinate; exposed for tests of the snap grid.
    std::int64_t snapCell(float coordinate) const;

private:
    // Sorts nodes[from .. from + count) into a subtree and answers its root.
    std::int32_t buildTree(std::vector<std::int32_t>& order, int from, int count, int depth);
    // tested: how many triangles the ray was tested against.
    bool countsAsInside(int triangle, bool& meetsOppositeFace, std::uint64_t& tested) const;
    void recordHit(std::vector<float>& hits, float distance) const;

    std::vector<ZEPH::Vector3> m_points;
    std::vector<Triangle> m_triangles;
    std::map<std::int32_t, std::int32_t> m_colorMap;
    std::unordered_map<SnapKey, std::int32_t, SnapKeyHash> m_snapMap;
    float m_fVertexSnap;

    // The box tree of classifyFaces.
    std::vector<TreeNode> m_nodes;
    std::int32_t m_nNextFreeNode = 0;
    std::int32_t m_nRoot = -1;
    int m_nMaxDepth = 0;
};
}
