#pragma once

#include "tests/platform/decomposition/support/ReferenceSolids.h"

#include <cstddef>

namespace DecompositionFixtures
{
struct ReferenceDecomposition
{
    bool succeeded = false;
    std::size_t pieces = 0;
    double volume = 0.0;
};

// CGAL's exact convex decomposition of the solid (its corners welded, as a Nef polyhedron),
// the packaged decomposer the benchmark compares with. It lives in this source alone, which
// only tests and benchmarks link: CGAL is a test-only tool.
ReferenceDecomposition cgalConvexDecomposition(const Solid& solid);
}
