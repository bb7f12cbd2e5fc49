#include "client/render/section/Rasterizer.h"

#include "client/render/section/SectionRenderer.h"
#include "engine/math/Box.h"
#include "engine/math/Frustum.h"
#include "engine/math/Vector4.h"
#include "engine/tessrasterize/TessRasterize.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr int FrustumPlanes = 6;
// A quad clipped by six planes keeps at most 4 + 6 points.
constexpr int MaxClippedPoints = 10;
// Four lanes of floats; each lane's arithmetic is IEEE single precision like scalar code.
using Float4 = float __attribute__((vector_size(16)));

// Rows and columns far outside the buffer all act alike; clamping first keeps the integer
// conversion defined for any coordinate.
template <typename Round>
std::int32_t roundedClamped(float value, std::int32_t lo, std::int32_t hi, Round round)
{
    if (!(value > float(lo)))
        return lo;
    if (value >= float(hi))
        return hi;
    return static_cast<std::int32_t>(round(value));
}

// Inside the clamp range the value fits an integer, so truncation and one comparison give
// its floor or ceiling without the general rounding sequence.
std::int32_t floorClamped(float value, std::int32_t lo, std::int32_t hi)
{
    return roundedClamped(value, lo, hi, [](float v) {
        const std::int32_t truncated = static_cast<std::int32_t>(v);
        return truncated - (v < float(truncated) ? 1 : 0);
    });
}

std::int32_t ceilClamped(float value, std::int32_t lo, std::int32_t hi)
{
    return roundedClamped(value, lo, hi, [](float v) {
        const std::int32_t truncated = static_cast<std::int32_t>(v);
        return truncated + (v > float(truncated) ? 1 : 0);
    });
}

std::int32_t truncatedClamped(float value, std::int32_t lo, std::int32_t hi)
{
    return roundedClamped(value, lo, hi, [](float v) { return v; });
}

float inverseSlopeOf(const ZEPH::Vector3& top, const ZEPH::Vector3& bottom)
{
    const float dy = bottom.y - top.y;
    return std::fabs(dy) > 0.0001f ? 1.0f / dy : 1.0f;
}

bool isFinite(const ZEPH::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

float leanOf(const ZEPH::Vector3& top, const ZEPH::Vector3& bottom)
{
    const float dy = bottom.y - top.y;
    return dy > 0.0f ? (bottom.x - top.x) / dy : 0.0f;
}

// Sutherland-Hodgman against one plane; returns the number of points kept in out.
int clipToPlane(const ZEPH::Vector3* in, int count, const ZEPH::Plane& plane, ZEPH::Vector3* out)
{
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const ZEPH::Vector3& previous = in[(i + count - 1) % count];
        const ZEPH::Vector3& current = in[i];
        const float dPrevious = plane.d - plane.normal.dot(previous);
        const float dCurrent = plane.d - plane.normal.dot(current);
        const bool previousInside = dPrevious <= 0.0f;
        const bool currentInside = dCurrent <= 0.0f;
        if (previousInside != currentInside)
        {
            const float t = dPrevious / (dPrevious - dCurrent);
            out[kept++] = previous + (current - previous) * t;
        }
        if (currentInside)
            out[kept++] = current;
    }
    return kept;
}
}

Rasterizer::Rasterizer(std::int32_t width, std::int32_t height)
    : m_depth(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)), ClearDepth),
      m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0))
{
}

Rasterizer::~Rasterizer() = default;

void Rasterizer::resetFrame(const ZEPH::Matrix4& viewProjection, float farClip, float nearClip)
{
    std::fill(m_depth.begin(), m_depth.end(), ClearDepth);
    m_viewProjection = viewProjection;
    m_fFar = farClip;
    m_fNear = nearClip;
    m_fInverseNear = 1.0f / m_fNear;
    m_fDepthScale = 1.0f - m_fFar / m_fNear;
}

bool Rasterizer::projectPoint(ZEPH::Vector3& point) const
{
    const ZEPH::Vector4 clip = m_viewProjection.transform(ZEPH::Vector4(point.x, point.y, point.z, 1.0f));
    clipToBuffer(clip, point);
    return clip.w > 0.0f;
}

void Rasterizer::clipToBuffer(const ZEPH::Vector4& clip, ZEPH::Vector3& point) const
{
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    const float z = clip.z / clip.w;
    point.x = (x + 1.0f) * 0.5f * float(m_nWidth);
    point.y = (y + 1.0f) * 0.5f * float(m_nHeight);
    point.z = m_fFar * (1.0f / (z - 1.0f) - m_fInverseNear) / m_fDepthScale;
}

Rasterizer::SectionResult Rasterizer::rasterizeSection(const SectionRenderer& renderer, const ZEPH::Frustum& frustum)
{
    m_bAllHidden = true;
    const ZEPH::TessRasterize* mesh = renderer.getOccluderMesh();
    const bool rasterized = renderer.getBuildState() == SectionRenderer::StateDrawable && mesh &&
                            mesh->isBuiltFor(renderer.getSectionX(), renderer.getSectionY(), renderer.getSectionZ());
    if (rasterized && !mesh->getVertices().empty())
    {
        const ZEPH::Vector3 origin{float(renderer.getSectionX() * 16), float(renderer.getSectionY() * 16),
                                   float(renderer.getSectionZ() * 16)};
        // A section wholly behind what is stored would neither write nor show a pixel; the
        // margin covers the quads' own rounding, so skipping them changes nothing.
        constexpr float SureMargin = 1.0f / 1024.0f;
        if (boxMayShow(ZEPH::Box(origin, origin + ZEPH::Vector3{16.0f, 16.0f, 16.0f}), SureMargin))
            rasterizeQuads(*mesh, origin, frustum.planes);
    }
    return {m_bAllHidden, !rasterized || renderer.isMixed()};
}

void Rasterizer::rasterizeQuads(const ZEPH::TessRasterize& mesh, const ZEPH::Vector3& origin,
                                const ZEPH::Plane* planes)
{
    const auto& vertices = mesh.getVertices();
    for (const std::uint16_t first : mesh.getQuads())
    {
        if (std::size_t(first) + 4 > vertices.size())
            continue;
        ZEPH::Vector3 corners[4];
        for (int k = 0; k < 4; ++k)
        {
            const auto& v = vertices[first + k];
            corners[k] = origin + ZEPH::Vector3{float(v.x), float(v.y), float(v.z)};
        }
        ZEPH::Vector3 points[4];
        if (!projectQuad(corners, points))
            rasterizeClippedQuad(corners, planes);
        else if (!hiddenBehindStored(points, 4))
            rasterizePolygon(points, 4);
    }
}

bool Rasterizer::projectQuad(const ZEPH::Vector3* corners, ZEPH::Vector3* points) const
{
    const Float4 x{corners[0].x, corners[1].x, corners[2].x, corners[3].x};
    const Float4 y{corners[0].y, corners[1].y, corners[2].y, corners[3].y};
    const Float4 z{corners[0].z, corners[1].z, corners[2].z, corners[3].z};
    const float* m = m_viewProjection.m;
    // The same sums in the same order as Matrix4::transform with w = 1.
    const Float4 clipW = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (!(clipW[0] > 0.0f && clipW[1] > 0.0f && clipW[2] > 0.0f && clipW[3] > 0.0f))
        return false;
    const Float4 clipX = x * m[0] + y * m[4] + z * m[8] + m[12];
    const Float4 clipY = x * m[1] + y * m[5] + z * m[9] + m[13];
    const Float4 clipZ = x * m[2] + y * m[6] + z * m[10] + m[14];
    // As clipToBuffer.
    const Float4 bufferX = (clipX / clipW + 1.0f) * 0.5f * float(m_nWidth);
    const Float4 bufferY = (clipY / clipW + 1.0f) * 0.5f * float(m_nHeight);
    const Float4 depth = m_fFar * (1.0f / (clipZ / clipW - 1.0f) - m_fInverseNear) / m_fDepthScale;
    for (int k = 0; k < 4; ++k)
        points[k] = {bufferX[k], bufferY[k], depth[k]};
    return true;
}

void Rasterizer::rasterizeClippedQuad(const ZEPH::Vector3* corners, const ZEPH::Plane* planes)
{
    ZEPH::Vector3 bufferA[MaxClippedPoints];
    ZEPH::Vector3 bufferB[MaxClippedPoints];
    std::copy(corners, corners + 4, bufferA);
    int count = 4;
    ZEPH::Vector3* in = bufferA;
    ZEPH::Vector3* out = bufferB;
    for (int p = 0; p < FrustumPlanes && count > 0; ++p)
    {
        count = clipToPlane(in, count, planes[p], out);
        std::swap(in, out);
    }
    bool projected = count >= 3;
    for (int k = 0; k < count && projected; ++k)
        projected = projectPoint(in[k]);
    // A point still behind the eye after clipping would fold the polygon through infinity;
    // dropping the quad only makes the buffer hide less.
    if (projected)
        rasterizePolygon(in, count);
}

bool Rasterizer::hiddenBehindStored(const ZEPH::Vector3* points, int count) const
{
    // Most occluder quads of a terrain cover a handful of pixels; larger ones are cheaper to
    // rasterize than to scan first.
    constexpr std::int32_t MaxScannedPixels = 64;
    float minX = points[0].x;
    float maxX = points[0].x;
    float minY = points[0].y;
    float maxY = points[0].y;
    float nearest = points[0].z;
    for (int k = 0; k < count; ++k)
    {
        const ZEPH::Vector3& p = points[k];
        if (!isFinite(p))
            return false;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        nearest = std::min(nearest, p.z);
    }
    // A span's pixels and its edge pixels lie within floor(min x) .. ceil(max x), its rows
    // within floor(min y) .. ceil(max y).
    const std::int32_t x0 = floorClamped(minX, 0, m_nWidth);
    const std::int32_t x1 = ceilClamped(maxX, -1, m_nWidth - 1);
    const std::int32_t y0 = floorClamped(minY, 0, m_nHeight);
    const std::int32_t y1 = ceilClamped(maxY, -1, m_nHeight - 1);
    if (x0 > x1 || y0 > y1)
        return true;
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > MaxScannedPixels)
        return false;
    for (std::int32_t y = y0; y <= y1; ++y)
    {
        const float* depths = m_depth.data() + std::size_t(y) * m_nWidth;
        for (std::int32_t x = x0; x <= x1; ++x)
            if (depths[x] >= nearest)
                return false;
    }
    return true;
}

void Rasterizer::rasterizePolygon(const ZEPH::Vector3* points, int count)
{
    for (int k = 1; k + 1 < count; ++k)
        rasterizeTriangle(points[0], points[k], points[k + 1]);
}

void Rasterizer::rasterizeTriangle(const ZEPH::Vector3& p0, const ZEPH::Vector3& p1, const ZEPH::Vector3& p2)
{
    if (!isFinite(p0) || !isFinite(p1) || !isFinite(p2))
        return;
    // A stable sort by y: points of equal height keep their given order.
    const ZEPH::Vector3* sorted[3] = {&p0, &p1, &p2};
    if (sorted[1]->y < sorted[0]->y)
        std::swap(sorted[0], sorted[1]);
    if (sorted[2]->y < sorted[1]->y)
        std::swap(sorted[1], sorted[2]);
    if (sorted[1]->y < sorted[0]->y)
        std::swap(sorted[0], sorted[1]);
    const ZEPH::Vector3& a = *sorted[0];
    const ZEPH::Vector3& b = *sorted[1];
    const ZEPH::Vector3& c = *sorted[2];

    const std::int32_t lastRow = m_nHeight - 1;
    // Rows above the middle vertex's true height take the edges through the top, the rest the
    // lower pair. The split may lie past the buffer: rows there are simply not reached.
    const std::int32_t split = ceilClamped(b.y, 0, m_nHeight);
    const std::int32_t firstRow = ceilClamped(a.y, 0, m_nHeight + 1);
    const std::int32_t endRow = std::min(floorClamped(c.y, -1, m_nHeight + 1), lastRow);
    // Every written row lies in firstRow .. endRow; without one, only the tests remain, and
    // they no longer matter once the section has shown.
    if (firstRow > endRow && !m_bAllHidden)
        return;

    const auto edge = [](const ZEPH::Vector3& top, const ZEPH::Vector3& bottom) {
        return Edge{top.x, top.y, bottom.x - top.x, inverseSlopeOf(top, bottom), top.z, bottom.z - top.z,
                    std::min(top.z, bottom.z)};
    };
    const Edge ab = edge(a, b);
    const Edge ac = edge(a, c);
    const Edge bc = edge(b, c);
    const bool abLeansRight = leanOf(a, b) > leanOf(a, c);
    const Edge& upperLeft = abLeansRight ? ac : ab;
    const Edge& upperRight = abLeansRight ? ab : ac;
    const Edge& lowerLeft = abLeansRight ? ac : bc;
    const Edge& lowerRight = abLeansRight ? bc : ac;

    rasterizeRows(firstRow, std::min(split - 1, lastRow), upperLeft, upperRight);
    rasterizeRows(std::max(split, firstRow), endRow, lowerLeft, lowerRight);

    // The partly covered rows at the top edge are only tested.
    const std::int32_t rowAboveTop = floorClamped(a.y, -1, m_nHeight + 1);
    if (rowAboveTop > 0 && rowAboveTop <= lastRow && rowAboveTop < firstRow)
        testRow(rowAboveTop, upperLeft, upperRight);
    const std::int32_t rowBelowTop = ceilClamped(a.y, -1, m_nHeight + 1);
    if (rowBelowTop > 0 && rowBelowTop <= lastRow && rowBelowTop > endRow)
        testRow(rowBelowTop, lowerLeft, lowerRight);
}

// Inlined into the row loops: most triangles cover a row or two of a few pixels, where the
// call itself is a large part of the span.
template <bool Write, bool TrackShown>
[[gnu::always_inline]] inline void Rasterizer::rasterizeSpan(std::int32_t row, const Edge& left, const Edge& right)
{
    const float z = std::min(left.nearest, right.nearest);
    const auto along = [row](const Edge& e) { return std::clamp((float(row) - e.topY) * e.inverseSlope, 0.0f, 1.0f); };
    const float tl = along(left);
    const float tr = along(right);
    const float xl = left.topX + left.run * tl;
    const float xr = right.topX + right.run * tr;
    // A write stores the farther of the span's two end depths, each interpolated along its edge
    // in screen space. Depth is convex along any screen line across a plane, so the chords lie
    // no nearer than the surface and the surface along the span no farther than its farther end:
    // the occluder never looks nearer than it is. The last rounding is taken farther.
    float farthest = 0.0f;
    if constexpr (Write)
    {
        farthest = std::max(left.topZ + left.depthRun * tl, right.topZ + right.depthRun * tr);
        farthest += std::fabs(farthest) * 0x1p-20f;
    }
    const std::int32_t ceilLeft = ceilClamped(xl, -2, m_nWidth + 2);
    const std::int32_t floorRight = floorClamped(xr, -2, m_nWidth + 2);
    const std::int32_t first = std::min(ceilLeft, floorRight);
    const std::int32_t last = std::max(ceilLeft, floorRight);
    float* depths = m_depth.data() + std::size_t(row) * m_nWidth;
    // A span wholly beside the buffer touches nothing (clamping it would paint an edge column).
    if (last >= 0 && first < m_nWidth)
    {
        const std::int32_t begin = std::max(first, 0);
        const std::int32_t end = std::min(last, m_nWidth - 1);
        // A pixel at or behind the span's nearest depth shows it and, in write mode, keeps the
        // nearer of its own depth and the span's farther one, which keeps the loop free of
        // branches.
        bool shown = false;
        for (std::int32_t x = begin; x <= end; ++x)
        {
            if constexpr (TrackShown)
                shown |= depths[x] >= z;
            if constexpr (Write)
                depths[x] = std::min(depths[x], farthest);
        }
        if (shown)
            m_bAllHidden = false;
    }
    if constexpr (TrackShown)
        for (const std::int32_t x : {floorClamped(xl, -2, m_nWidth + 2), ceilLeft})
            if (x > 0 && x < m_nWidth && depths[x] > z)
                m_bAllHidden = false;
}

void Rasterizer::rasterizeRows(std::int32_t first, std::int32_t last, const Edge& left, const Edge& right)
{
    // Spans wholly behind the eye are skipped.
    if (left.nearest < 0.0f && right.nearest < 0.0f)
        return;
    std::int32_t row = first;
    for (; row <= last && m_bAllHidden; ++row)
        rasterizeSpan<true, true>(row, left, right);
    for (; row <= last; ++row)
        rasterizeSpan<true, false>(row, left, right);
}

void Rasterizer::testRow(std::int32_t row, const Edge& left, const Edge& right)
{
    if (m_bAllHidden && !(left.nearest < 0.0f && right.nearest < 0.0f))
        rasterizeSpan<false, true>(row, left, right);
}

bool Rasterizer::testSection(std::int32_t sectionX, std::int32_t sectionY, std::int32_t sectionZ) const
{
    const ZEPH::Vector3 low{float(sectionX * 16), float(sectionY * 16), float(sectionZ * 16)};
    return testBox(ZEPH::Box(low, low + ZEPH::Vector3{16.0f, 16.0f, 16.0f}));
}

bool Rasterizer::testBox(const ZEPH::Box& box) const { return boxMayShow(box, 0.0f); }

bool Rasterizer::boxMayShow(const ZEPH::Box& box, float margin) const
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float nearest = 255.0f;
    for (int k = 0; k < 8; ++k)
    {
        ZEPH::Vector3 corner{(k & 1) ? box.vMax.x : box.vMin.x, (k & 2) ? box.vMax.y : box.vMin.y,
                             (k & 4) ? box.vMax.z : box.vMin.z};
        if (!projectPoint(corner))
            return true;
        minX = k == 0 ? corner.x : std::min(minX, corner.x);
        maxX = k == 0 ? corner.x : std::max(maxX, corner.x);
        minY = k == 0 ? corner.y : std::min(minY, corner.y);
        maxY = k == 0 ? corner.y : std::max(maxY, corner.y);
        nearest = std::min(nearest, corner.z);
    }
    const std::int32_t x0 = truncatedClamped(minX - 1.0f, 0, m_nWidth);
    const std::int32_t x1 = truncatedClamped(maxX + 1.0f, -1, m_nWidth - 1);
    const std::int32_t y0 = truncatedClamped(minY - 1.0f, 0, m_nHeight);
    const std::int32_t y1 = truncatedClamped(maxY + 1.0f, -1, m_nHeight - 1);
    // A rectangle wholly beside the buffer covers no stored depth that could show it.
    if (x0 > x1 || y0 > y1)
        return false;
    nearest -= margin * std::max(1.0f, std::fabs(nearest));
    if (getDepth(x0, y0) >= nearest || getDepth(x1, y0) >= nearest || getDepth(x0, y1) >= nearest ||
        getDepth(x1, y1) >= nearest)
        return true;
    for (std::int32_t y = y0; y <= y1; ++y)
        for (std::int32_t x = x0; x <= x1; ++x)
            if (getDepth(x, y) >= nearest)
                return true;
    return false;
}
}
