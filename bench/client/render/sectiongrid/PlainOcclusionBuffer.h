#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/tessrasterize/TessRasterize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace SectionGridBench
{
// The software occlusion buffer a renderer writes when it has none: each occluder quad is
// split into two triangles, rasterized by edge functions over their screen rectangle at the
// pixel centres, each written at its nearest view depth; a section's box is hidden when every
// pixel under its screen rectangle is nearer than the box's nearest corner. Anything with a
// corner behind the eye is left out of the buffer and never hidden.
class PlainOcclusionBuffer
{
public:
    PlainOcclusionBuffer(int width, int height) : m_width(width), m_height(height), m_depth(std::size_t(width * height)) {}

    void reset(const ZEPH::Matrix4& viewProjection)
    {
        m_viewProjection = viewProjection;
        std::fill(m_depth.begin(), m_depth.end(), kFar);
    }

    void drawMesh(const ZEPH::TessRasterize& mesh, const ZEPH::Vector3& origin)
    {
        const auto& vertices = mesh.getVertices();
        for (const std::uint16_t first : mesh.getQuads())
        {
            if (std::size_t(first) + 4 > vertices.size())
                continue;
            Point quad[4];
            bool inFront = true;
            for (int k = 0; k < 4 && inFront; ++k)
            {
                const auto& v = vertices[first + k];
                inFront = project(origin + ZEPH::Vector3{float(v.x), float(v.y), float(v.z)}, quad[k]);
            }
            if (!inFront)
                continue;
            drawTriangle(quad[0], quad[1], quad[2]);
            drawTriangle(quad[0], quad[2], quad[3]);
        }
    }

    bool boxHidden(const ZEPH::Vector3& low, const ZEPH::Vector3& high) const
    {
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, nearest = 1e30f;
        for (int k = 0; k < 8; ++k)
        {
            Point p;
            if (!project({(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z}, p))
                return false;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            nearest = std::min(nearest, p.depth);
        }
        const int x0 = std::max(int(std::floor(minX)), 0), x1 = std::min(int(std::ceil(maxX)), m_width - 1);
        const int y0 = std::max(int(std::floor(minY)), 0), y1 = std::min(int(std::ceil(maxY)), m_height - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (m_depth[std::size_t(y * m_width + x)] >= nearest)
                    return false;
        return true;
    }

private:
    static constexpr float kFar = 1e30f;

    struct Point
    {
        float x, y, depth;
    };

    // Screen pixels and the view depth (clip w); false behind the eye.
    bool project(const ZEPH::Vector3& world, Point& out) const
    {
        const ZEPH::Vector4 clip = m_viewProjection.transform(ZEPH::Vector4(world.x, world.y, world.z, 1.0f));
        if (!(clip.w > 0.1f))
            return false;
        out = {(clip.x / clip.w + 1.0f) * 0.5f * float(m_width), (clip.y / clip.w + 1.0f) * 0.5f * float(m_height), clip.w};
        return true;
    }

    void drawTriangle(const Point& a, const Point& b, const Point& c)
    {
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0.0f)
            return;
        const float sign = area > 0.0f ? 1.0f : -1.0f;
        const int x0 = std::max(int(std::floor(std::min({a.x, b.x, c.x}))), 0);
        const int x1 = std::min(int(std::ceil(std::max({a.x, b.x, c.x}))), m_width - 1);
        const int y0 = std::max(int(std::floor(std::min({a.y, b.y, c.y}))), 0);
        const int y1 = std::min(int(std::ceil(std::max({a.y, b.y, c.y}))), m_height - 1);
        const float depth = std::min({a.depth, b.depth, c.depth});
        // Each edge function sign * ((q - p) x (pixel - p)), stepped across the rectangle.
        struct EdgeFunction
        {
            float stepX, stepY, origin;
        };
        const auto edge = [sign, x0, y0](const Point& p, const Point& q) {
            const float stepX = -sign * (q.y - p.y);
            const float stepY = sign * (q.x - p.x);
            return EdgeFunction{stepX, stepY, stepX * (float(x0) + 0.5f - p.x) + stepY * (float(y0) + 0.5f - p.y)};
        };
        const EdgeFunction e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
        float row0 = e0.origin, row1 = e1.origin, row2 = e2.origin;
        for (int y = y0; y <= y1; ++y)
        {
            float* row = m_depth.data() + std::size_t(y * m_width);
            float w0 = row0, w1 = row1, w2 = row2;
            for (int x = x0; x <= x1; ++x)
            {
                if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f)
                    row[x] = std::min(row[x], depth);
                w0 += e0.stepX;
                w1 += e1.stepX;
                w2 += e2.stepX;
            }
            row0 += e0.stepY;
            row1 += e1.stepY;
            row2 += e2.stepY;
        }
    }

    int m_width;
    int m_height;
    std::vector<float> m_depth;
    ZEPH::Matrix4 m_viewProjection;
};
}
