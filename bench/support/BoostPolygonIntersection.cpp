#include "bench/support/BoostPolygonIntersection.h"

#include <boost/geometry/algorithms/append.hpp>
#include <boost/geometry/algorithms/area.hpp>
#include <boost/geometry/algorithms/correct.hpp>
#include <boost/geometry/algorithms/intersection.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

namespace
{
namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<float>;
// Clockwise in y-up terms, closed: the winding of a window's quad on a y-down screen.
using BoostPolygon = bg::model::polygon<BoostPoint>;
}

struct BoostPolygonIntersection::Polygons
{
    std::vector<BoostPolygon> kept;
    std::vector<BoostPolygon> result;
};

BoostPolygonIntersection::BoostPolygonIntersection() : m_polygons(std::make_unique<Polygons>()) {}

BoostPolygonIntersection::~BoostPolygonIntersection() = default;

std::size_t BoostPolygonIntersection::add(const std::vector<CEGUI::Vector2f>& points)
{
    BoostPolygon polygon;
    for (const CEGUI::Vector2f& p : points)
        bg::append(polygon.outer(), BoostPoint(p.d_x, p.d_y));
    if (!points.empty())
        bg::append(polygon.outer(), BoostPoint(points[0].d_x, points[0].d_y));
    bg::correct(polygon);
    m_polygons->kept.push_back(std::move(polygon));
    return m_polygons->kept.size() - 1;
}

std::size_t BoostPolygonIntersection::intersect(std::size_t subject, std::size_t clip)
{
    m_polygons->result.clear();
    bg::intersection(m_polygons->kept[subject], m_polygons->kept[clip], m_polygons->result);
    return m_polygons->result.size();
}

double BoostPolygonIntersection::firstPieceArea() const
{
    return m_polygons->result.empty() ? 0.0 : bg::area(m_polygons->result.front());
}
