#pragma once

#include "engine/math/Vector3.h"

#include <vector>

namespace QUADRON
{
// The result of one convex decomposition: the distinct points of each hull in the shape's own
// frame, their summed volume and the point the shape subtracts from every hull point.
struct HullShapeData
{
    std::vector<std::vector<ZEPH::Vector3>> hulls;
    float volume = 0.0f;
    ZEPH::Vector3 centre{0.0f, 0.0f, 0.0f};
};
}
