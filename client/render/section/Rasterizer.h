#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Box;
struct Vector4;
class Frustum;
class TessRasterize;
}

namespace QUADRON
{
class SectionRenderer;

// A small software depth buffer of the nearest sections' occluder meshes, rasterized front to
// back, against which farther sections and boxes are tested. Depths are conservative both ways:
// a span is tested at the nearest depth of its triangle, so it shows wherever any part of it
// might, and writes a depth no nearer than the triangle's surface, so an occluder never hides
// more than itself.
class Rasterizer : public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>
{
public:
    static constexpr float ClearDepth = 100000.0f;

    struct SectionResult
    {
        bool allHidden;
        bool needBoxTest;
    };

    Rasterizer(std::int32_t width, std::int32_t height);
    virtual ~Rasterizer();

    // The per-frame reset: every depth back to the clear value and the camera's values.
    void resetFrame(const ZEPH::Matrix4& viewProjection, float farClip, float nearClip);

    // Rewrites the point to (buffer x, buffer y, depth); true when it lies in front of the eye.
    bool projectPoint(ZEPH::Vector3& point) const;
    SectionResult rasterizeSection(const SectionRenderer& renderer, const ZEPH::Frustum& frustum);
    // The quads of the mesh, placed at origin, clipped by the planes where a corner is behind
    // the eye.
    void rasterizeQuads(const ZEPH::TessRasterize& mesh, const ZEPH::Vector3& origin, const ZEPH::Plane* planes);
    // Three projected points, in any order.
    void rasterizeTriangle(const ZEPH::Vector3& p0, const ZEPH::Vector3& p1, const ZEPH::Vector3& p2);
    bool testSection(std::int32_t sectionX, std::int32_t sectionY, std::int32_t sectionZ) const;
    bool testBox(const ZEPH::Box& box) const;

    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }
    float getDepth(std::int32_t x, std::int32_t y) const { return m_depth[std::size_t(y) * m_nWidth + x]; }
    const std::vector<float>& getDepthBuffer() const { return m_depth; }

private:
    // One edge of a sorted triangle: what a span needs of it, worked out once per triangle.
    struct Edge
    {
        float topX;
        float topY;
        float run;
        float inverseSlope;
        float topZ;
        float depthRun;
        float nearest;
    };

    // The clip-space point to (buffer x, buffer y, depth), written into point.
    void clipToBuffer(const ZEPH::Vector4& clip, ZEPH::Vector3& point) const;
    // The quad's four corners projected at once, lane by lane the arithmetic of projectPoint;
    // true when all lie in front of the eye (points are only written then).
    bool projectQuad(const ZEPH::Vector3* corners, ZEPH::Vector3* points) const;
    // A quad with a corner behind the eye: clipped by the planes, then projected.
    void rasterizeClippedQuad(const ZEPH::Vector3* corners, const ZEPH::Plane* planes);
    void rasterizePolygon(const ZEPH::Vector3* points, int count);
    // True when every stored depth under the projected points' screen rectangle (widened to
    // the pixels a span may touch) lies nearer than the nearest point: rasterizing them would
    // then neither write nor show a pixel. Rectangles above a few pixels are not scanned.
    bool hiddenBehindStored(const ZEPH::Vector3* points, int count) const;
    // Once a pixel of the section has shown, only writes matter: test-mode spans and the edge
    // pixels' tests are skipped.
    template <bool Write, bool TrackShown>
    void rasterizeSpan(std::int32_t row, const Edge& left, const Edge& right);
    void rasterizeRows(std::int32_t first, std::int32_t last, const Edge& left, const Edge& right);
    void testRow(std::int32_t row, const Edge& left, const Edge& right);
    // True when a stored depth under the box's screen rectangle lies at or behind its nearest
    // corner brought nearer by the margin (relative, at least in world units), or a corner lies
    // behind the eye.
    bool boxMayShow(const ZEPH::Box& box, float margin) const;

    std::vector<float> m_depth;
    std::int32_t m_nWidth;
    std::int32_t m_nHeight;
    ZEPH::Matrix4 m_viewProjection;
    float m_fFar = 1000.0f;
    float m_fNear = 0.1f;
    // Terms of the depth mapping that only change with the camera.
    float m_fInverseNear = 1.0f / m_fNear;
    float m_fDepthScale = 1.0f - m_fFar / m_fNear;
    bool m_bAllHidden = true;
};
}
