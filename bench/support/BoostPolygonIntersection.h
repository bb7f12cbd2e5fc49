#pragma once

#include <CEGUI/Vector.h>

#include <cstddef>
#include <memory>
#include <vector>

// Boost.Geometry's intersection of convex polygons of library points: the reference the polygon
// clippers' benchmarks compare with. Its templates cost more to compile than the rest of each
// benchmark, so they are compiled here once, behind a class that keeps Boost out of the header.
class BoostPolygonIntersection
{
public:
    BoostPolygonIntersection();
    ~BoostPolygonIntersection();

    // Keeps the polygon (its points in the window winding, not closed), closed and put in the
    // winding Boost.Geometry wants once here; returns its index for intersect.
    std::size_t add(const std::vector<CEGUI::Vector2f>& points);
    // Intersects the polygons of the two indices into the kept result, which is reused; returns
    // the pieces it has.
    std::size_t intersect(std::size_t subject, std::size_t clip);
    // The area of the result's first piece, 0 when it has none.
    double firstPieceArea() const;

private:
    struct Polygons;
    std::unique_ptr<Polygons> m_polygons;
};
