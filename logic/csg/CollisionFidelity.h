#pragma once

#include <cstdint>

namespace QUADRON
{
// The collision geometry a CSG shape asks for. Values above Sphere behave as Box.
enum class CollisionFidelity : std::int32_t
{
    // The exact triangle mesh when anchored, else the convex decomposition.
    Default = 0,
    Box = 1,
    // A body that touches nothing.
    Empty = 2,
    Decomposition = 3,
    None = 4,
    Sphere = 5,
};
}
