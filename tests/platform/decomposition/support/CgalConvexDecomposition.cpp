#include "tests/platform/decomposition/support/CgalConvexDecomposition.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/Polyhedron_incremental_builder_3.h>
#include <CGAL/convex_decomposition_3.h>

#include <cmath>
#include <map>
#include <tuple>

namespace DecompositionFixtures
{
namespace
{
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Nef = CGAL::Nef_polyhedron_3<Kernel>;
using Polyhedron = CGAL::Polyhedron_3<Kernel>;

// The solid's triangles over its distinct corners, built straight into the polyhedron that
// the Nef polyhedron is made from: the reference needs no other mesh type compiled.
class WeldedSurface : public CGAL::Modifier_base<Polyhedron::HalfedgeDS>
{
public:
    explicit WeldedSurface(const Solid& solid) : m_solid(solid) {}

    void operator()(Polyhedron::HalfedgeDS& surface) override
    {
        std::map<std::tuple<float, float, float>, std::size_t> corners;
        std::vector<Kernel::Point_3> points;
        std::vector<std::size_t> cornerOfPoint;
        for (std::size_t i = 0; i + 2 < m_solid.points.size(); i += 3)
        {
            const float x = m_solid.points[i], y = m_solid.points[i + 1], z = m_solid.points[i + 2];
            const auto [found, added] = corners.emplace(std::make_tuple(x, y, z), points.size());
            if (added)
                points.emplace_back(x, y, z);
            cornerOfPoint.push_back(found->second);
        }
        CGAL::Polyhedron_incremental_builder_3<Polyhedron::HalfedgeDS> builder(surface);
        builder.begin_surface(points.size(), m_solid.triangles.size() / 3);
        for (const Kernel::Point_3& point : points)
            builder.add_vertex(point);
        for (std::size_t t = 0; t + 2 < m_solid.triangles.size(); t += 3)
        {
            builder.begin_facet();
            for (std::size_t k = 0; k < 3; ++k)
                builder.add_vertex_to_facet(cornerOfPoint[m_solid.triangles[t + k]]);
            builder.end_facet();
        }
        // A facet that would make the surface non-manifold leaves it empty.
        builder.end_surface();
    }

private:
    const Solid& m_solid;
};

// Divergence-theorem volume over the piece's polygons, fanned.
double pieceVolume(const Polyhedron& piece)
{
    double volume = 0.0;
    for (auto facet = piece.facets_begin(); facet != piece.facets_end(); ++facet)
    {
        std::vector<Kernel::Point_3> corners;
        auto around = facet->facet_begin();
        do
            corners.push_back(around->vertex()->point());
        while (++around != facet->facet_begin());
        for (std::size_t k = 1; k + 1 < corners.size(); ++k)
        {
            const auto& a = corners[0];
            const auto& b = corners[k];
            const auto& c = corners[k + 1];
            volume += CGAL::to_double(a.x() * (b.y() * c.z() - b.z() * c.y()) - a.y() * (b.x() * c.z() - b.z() * c.x()) +
                                      a.z() * (b.x() * c.y() - b.y() * c.x())) /
                      6.0;
        }
    }
    return std::fabs(volume);
}
}

ReferenceDecomposition cgalConvexDecomposition(const Solid& solid)
{
    ReferenceDecomposition result;
    Polyhedron surface;
    WeldedSurface welded(solid);
    surface.delegate(welded);
    if (surface.empty() || !surface.is_closed())
        return result;
    Nef nef(surface);
    CGAL::convex_decomposition_3(nef);
    // The first volume is the outer, unbounded one.
    for (auto volume = ++nef.volumes_begin(); volume != nef.volumes_end(); ++volume)
    {
        if (!volume->mark())
            continue;
        Polyhedron piece;
        nef.convert_inner_shell_to_polyhedron(volume->shells_begin(), piece);
        result.volume += pieceVolume(piece);
        ++result.pieces;
    }
    result.succeeded = result.pieces > 0;
    return result;
}
}
