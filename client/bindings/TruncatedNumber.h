#pragma once

#include <cstdint>

namespace GameClient
{
// A parameter read as a number truncated toward zero to 32 bits, by the rule of enumerations
// (a value out of range, NaN included, reads as 0): what an entry takes where the member has
// a plain integer.
enum class TruncatedNumber : std::int32_t
{
};
}
