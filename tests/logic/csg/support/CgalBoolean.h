#pragma once

#include "tests/logic/csg/support/SolidMesh.h"

#include <memory>

// CGAL's polygon-mesh corefinement as the judge of our boolean operations. It lives in one
// source, which alone includes CGAL; only tests and benchmarks link it.
namespace CsgJudge
{
enum class Operation
{
    Union,
    Intersection,
    Difference,
};

// a op b; false when CGAL refuses the operands or the result.
bool corefine(const Mesh& a, const Mesh& b, Operation operation, Mesh& out);
// CGAL's volume and bounding box of a closed mesh.
double cgalVolume(const Mesh& mesh);
Bounds cgalBounds(const Mesh& mesh);

// The same corefinement for timing: the operands are converted once, and each run works on
// fresh copies (corefinement changes its inputs) made by prepare.
class BooleanRunner
{
public:
    BooleanRunner(const Mesh& a, const Mesh& b);
    ~BooleanRunner();
    void prepare();
    // Faces of the result, or -1 when CGAL failed.
    int run(Operation operation);

private:
    struct Meshes;
    std::unique_ptr<Meshes> m_meshes;
};
}
