#pragma once

#include <CEGUI/RendererModules/Null/GeometryBuffer.h>

#include <cmath>
#include <vector>

// What tests read back of drawn geometry: the vertices a buffer received, and areas.
namespace cegui_test
{
// A buffer that shows the triangles appended to it.
class RecordingBuffer : public CEGUI::NullGeometryBuffer
{
public:
    const std::vector<CEGUI::Vertex>& vertices() const { return d_vertices; }
    void clearVertices() { d_vertices.clear(); }
};

inline float polygonArea(const std::vector<CEGUI::Vector2f>& points)
{
    float twice = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const CEGUI::Vector2f& a = points[i];
        const CEGUI::Vector2f& b = points[(i + 1) % points.size()];
        twice += a.d_x * b.d_y - b.d_x * a.d_y;
    }
    return std::fabs(twice) / 2;
}

// The summed area of a triangle list.
inline float trianglesArea(const std::vector<CEGUI::Vertex>& vertices)
{
    float area = 0;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
    {
        std::vector<CEGUI::Vector2f> triangle;
        for (size_t k = 0; k < 3; ++k)
            triangle.push_back(CEGUI::Vector2f(vertices[i + k].position.d_x, vertices[i + k].position.d_y));
        area += polygonArea(triangle);
    }
    return area;
}
}
