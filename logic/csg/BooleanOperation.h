#pragma once

#include <cstdint>

namespace QUADRON
{
// How a brush joins the brushes before it. Stored as a signed 32-bit value; other values are
// kept as they are and empty a combination (combineOperandBrushes).
enum BooleanOperation : std::int32_t
{
    Union = 0,
    Intersection = 1,
    Subtraction = 2,
};
}
