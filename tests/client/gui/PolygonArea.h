#pragma once

// The area of a simple polygon of library points (shoelace, in double), for judging clipped
// polygons in the clipper's test and its benchmark.

#include <CEGUI/Vector.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace GUI
{
inline double polygonArea(const std::vector<CEGUI::Vector2f>& points)
{
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const CEGUI::Vector2f& a = points[i];
        const CEGUI::Vector2f& b = points[(i + 1) % points.size()];
        twice += double(a.d_x) * b.d_y - double(b.d_x) * a.d_y;
    }
    return std::fabs(twice) / 2;
}
}
