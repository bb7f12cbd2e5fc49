#pragma once

#include <cstddef>
#include <cstdint>

namespace QUADRON::TextMarkup
{
// The value of a hexadecimal digit, -1 for another unit.
inline int hexDigit(std::uint32_t unit)
{
    if (unit >= '0' && unit <= '9')
        return int(unit - '0');
    if (unit >= 'a' && unit <= 'f')
        return int(unit - 'a' + 10);
    if (unit >= 'A' && unit <= 'F')
        return int(unit - 'A' + 10);
    return -1;
}

// Up to eight hexadecimal digits from units[at], not past end: a colour tag's AARRGGBB; 0 when
// none reads.
template <typename Units>
std::uint32_t readArgb(const Units& units, std::size_t at, std::size_t end)
{
    std::uint32_t value = 0;
    for (std::size_t i = at; i < end && i < at + 8; ++i)
    {
        const int digit = hexDigit(units[i]);
        if (digit < 0)
            break;
        value = value << 4 | std::uint32_t(digit);
    }
    return value;
}

// A channel of AARRGGBB as a float of 0 to 1.
inline float argbChannel(std::uint32_t argb, int shift)
{
    return float((argb >> shift) & 0xFFu) / 255.0f;
}
}
