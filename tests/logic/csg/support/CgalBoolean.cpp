/*
 * Runs boolean operations and measurements in CGAL on judge meshes. The operands become
 * Surface_mesh objects, runCorefinement performs the operation, and the result is either converted
 * back (corefine) or just counted (BooleanRunner). Corefinement cuts its operands along their
 * intersection, so both paths hand it meshes they can afford to lose.
 */
#include "tests/logic/csg/support/CgalBoolean.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/bbox.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

namespace CsgJudge
{
namespace
{
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Vertices are added in point order, so a triangle's indices pick the matching handles directly.
SurfaceMesh toSurfaceMesh(const Mesh& mesh)
{
    SurfaceMesh surface;
    std::vector<SurfaceMesh::Vertex_index> vertices;
    vertices.reserve(mesh.points.size());
    for (const Point& p : mesh.points)
        vertices.push_back(surface.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    for (const auto& t : mesh.triangles)
        surface.add_face(vertices[std::size_t(t[0])], vertices[std::size_t(t[1])], vertices[std::size_t(t[2])]);
    return surface;
}

Mesh fromSurfaceMesh(const SurfaceMesh& surface)
{
    Mesh mesh;
    // Points are renumbered from 0 as they are visited, because a Surface_mesh may have gaps in
    // its indices where vertices were removed.
    std::map<SurfaceMesh::Vertex_index, int> index;
    for (SurfaceMesh::Vertex_index v : surface.vertices())
    {
        const Kernel::Point_3& p = surface.point(v);
        index[v] = int(mesh.points.size());
        mesh.points.push_back({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
    }
    for (SurfaceMesh::Face_index f : surface.faces())
    {
        std::vector<int> corners;
        for (SurfaceMesh::Vertex_index v : CGAL::vertices_around_face(surface.halfedge(f), surface))
            corners.push_back(index[v]);
        // Corefinement gives triangles; a polygon would be fanned.
        for (std::size_t k = 1; k + 1 < corners.size(); ++k)
            mesh.triangles.push_back({corners[0], corners[k], corners[k + 1]});
    }
    return mesh;
}

// Changes a and b: both gain the vertices and edges of the intersection curve. False means that
// CGAL could not produce a valid result.
bool runCorefinement(SurfaceMesh& a, SurfaceMesh& b, Operation operation, SurfaceMesh& out)
{
    switch (operation)
    {
    case Operation::Union:
        return PMP::corefine_and_compute_union(a, b, out);
    case Operation::Intersection:
        return PMP::corefine_and_compute_intersection(a, b, out);
    case Operation::Difference:
        return PMP::corefine_and_compute_difference(a, b, out);
    }
    return false;
}
}

// The operands are converted into locals, so the caller's meshes stay as they were, and out is
// written only on success.
bool corefine(const Mesh& a, const Mesh& b, Operation operation, Mesh& out)
{
    SurfaceMesh first = toSurfaceMesh(a);
    SurfaceMesh second = toSurfaceMesh(b);
    SurfaceMesh result;
    if (!runCorefinement(first, second, operation, result))
        return false;
    out = fromSurfaceMesh(result);
    return true;
}

double cgalVolume(const Mesh& mesh)
{
    const SurfaceMesh surface = toSurfaceMesh(mesh);
    return CGAL::to_double(PMP::volume(surface));
}

Bounds cgalBounds(const Mesh& mesh)
{
    const CGAL::Bbox_3 box = PMP::bbox(toSurfaceMesh(mesh));
    return {{box.xmin(), box.ymin(), box.zmin()}, {box.xmax(), box.ymax(), box.zmax()}};
}

// Keeps CGAL types out of the header. a and b stay untouched after construction; workA and workB
// are the copies a run uses up.
struct BooleanRunner::Meshes
{
    SurfaceMesh a;
    SurfaceMesh b;
    SurfaceMesh workA;
    SurfaceMesh workB;
    SurfaceMesh result;
};

BooleanRunner::BooleanRunner(const Mesh& a, const Mesh& b) : m_meshes(std::make_unique<Meshes>())
{
    m_meshes->a = toSurfaceMesh(a);
    m_meshes->b = toSurfaceMesh(b);
}

// Defaulted here, where Meshes is complete, because unique_ptr needs the full type to delete it.
BooleanRunner::~BooleanRunner() = default;

// Must come before each run, the first included: the constructor leaves the work meshes empty, and
// a run leaves them cut.
void BooleanRunner::prepare()
{
    m_meshes->workA = m_meshes->a;
    m_meshes->workB = m_meshes->b;
    m_meshes->result.clear();
}

int BooleanRunner::run(Operation operation)
{
    // -1 keeps a failure apart from a valid empty result, which has 0 faces.
    if (!runCorefinement(m_meshes->workA, m_meshes->workB, operation, m_meshes->result))
        return -1;
    return int(m_meshes->result.number_of_faces());
}
}
