#include "tests/platform/decomposition/support/CgalConvexDecomposition.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_decomposition_3.h>

#include <cmath>
#include <map>
#include <tuple>

namespace DecompositionFixtures
{
namespace
{
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using Nef = CGAL::Nef_polyhedron_3<Kernel>;
using Polyhedron = CGAL::Polyhedron_3<Kernel>;

SurfaceMesh weldedSurface(const Solid& solid)
{
    SurfaceMesh surface;
    std::map<std::tuple<float, float, float>, SurfaceMesh::Vertex_index> corners;
    std::vector<SurfaceMesh::Vertex_index> vertices;
    for (std::size_t i = 0; i + 2 < solid.points.size(); i += 3)
    {
        const auto key = std::make_tuple(solid.points[i], solid.points[i + 1], solid.points[i + 2]);
        auto found = corners.find(key);
        if (found == corners.end())
            found = corners.emplace(key, surface.add_vertex(Kernel::Point_3(solid.points[i], solid.points[i + 1],
                                                                            solid.points[i + 2])))
                        .first;
        vertices.push_back(found->second);
    }
    for (std::size_t t = 0; t + 2 < solid.triangles.size(); t += 3)
        surface.add_face(vertices[solid.triangles[t]], vertices[solid.triangles[t + 1]],
                         vertices[solid.triangles[t + 2]]);
    return surface;
}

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
    const SurfaceMesh surface = weldedSurface(solid);
    if (!CGAL::is_closed(surface))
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
