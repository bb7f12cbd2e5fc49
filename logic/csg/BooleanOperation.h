#pragma once

#include <cstdint>

namespace QUADRON
{
// How a brush joins the brushes before it.
enum BooleanOperation : std::uint8_t
{
    Union = 0,
    Intersection = 1,
    Subtraction = 2,
};
}
