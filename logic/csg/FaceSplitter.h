#pragma once

#include "logic/csg/CSGBrushOperation.h"

#include "engine/math/Plane.h"
#include "engine/math/Transform.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The triangulation of one brush face in its own plane, cut along the lines where faces of
// the other operand cross it. Two points closer than the operation's snap distance, or than a
// few float steps of the face's coordinates where those are coarser, are the same point. An
// empty splitter stands for a degenerate face and emits nothing.
class CSGBrushOperation::FaceSplitter
{
public:
    struct Vertex
    {
        ZEPH::Vector2 point;
        ZEPH::Vector2 uv;
    };
    struct Triangle
    {
        std::int32_t corners[3] = {0, 0, 0};
    };
    // Vertex indices ordered along one segment.
    using Chain = std::vector<std::int32_t>;

    FaceSplitter() = default;
    FaceSplitter(const CSGBrush& brush, int faceIndex, float vertexSnap);
    FaceSplitter(FaceSplitter&&) noexcept = default;
    FaceSplitter& operator=(FaceSplitter&&) noexcept = default;

    // Cuts this face along the crossing of the other operand's face with its plane.
    void insertFace(const CSGBrush& brush, int faceIndex);
    // Hands the triangles, back in 3-D, to the pool.
    void emitTriangles(FacePool& pool, std::int32_t colorValue, bool fromB, std::int32_t uvMode) const;

    // The vertex at x, splitting the triangles around it; -1 when x lies in no triangle.
    std::int32_t insertPoint(const ZEPH::Vector2& x);
    // Splits every triangle edge that the segment crosses, collecting the new vertices.
    void cutEdges(const ZEPH::Vector2& p, const ZEPH::Vector2& q, Chain& chain);
    // The index of an existing vertex at the same point, else of the appended one.
    std::int32_t addVertex(const Vertex& vertex);
    void addToChain(Chain& chain, std::int32_t index) const;
    // Folds the inner vertices of the chain onto its ends.
    void collapseChain(const Chain& chain);

    const std::vector<Vertex>& getVertices() const { return m_vertices; }
    const std::vector<Triangle>& getTriangles() const { return m_triangles; }
    const ZEPH::Transform& getToPlane() const { return m_toPlane; }
    bool isEmpty() const { return m_triangles.empty(); }
    // The triangles, vertices and chain entries the cuts have walked so far: what the face's
    // cutting has cost, for the budget of the operation.
    std::uint64_t getSteps() const { return m_nSteps; }

private:
    bool isSamePoint(const ZEPH::Vector2& a, const ZEPH::Vector2& b) const;
    bool isDegenerate(const Triangle& triangle) const;
    bool areParallel(const ZEPH::Vector2& p, const ZEPH::Vector2& q, const ZEPH::Vector2& r,
                     const ZEPH::Vector2& s) const;
    // Whether the point is within the snap distance of the segment.
    bool isOnSegment(const ZEPH::Vector2& point, const ZEPH::Vector2& p, const ZEPH::Vector2& q) const;
    ZEPH::Vector2 interpolateEdgeUV(const ZEPH::Vector2& x, std::int32_t from, std::int32_t to) const;
    ZEPH::Vector2 interpolateTriangleUV(const ZEPH::Vector2& x, const Triangle& triangle) const;
    const ZEPH::Vector2& pointOf(std::int32_t vertex) const { return m_vertices[std::size_t(vertex)].point; }
    // Replaces triangle t by (vertex, corner e + 1, opposite) and (opposite, corner e, vertex).
    void splitAtEdge(std::size_t t, int edge, std::int32_t vertex);
    void removeTriangle(std::size_t t);

    std::vector<Vertex> m_vertices;
    std::vector<Triangle> m_triangles;
    ZEPH::Plane m_plane;
    ZEPH::Transform m_toPlane;
    ZEPH::Transform m_toWorld;
    float m_fSnapSquared = 0.0f;
    // Counted where a loop walks, whether or not it changes anything; addToChain counts too.
    mutable std::uint64_t m_nSteps = 0;
};
}
