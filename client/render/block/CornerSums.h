#pragma once

#include <cstdint>

namespace QUADRON
{
// The smoothed light of one face corner before it becomes floats: for each light type (sky,
// R, G, B) the integer sum of its samples and whether there were four of them (-1) or three
// (0). The corner's floats are a function of these and the face's shading alone.
struct CornerSums
{
    std::int16_t sum[4];
    std::int16_t four[4];
};
}
