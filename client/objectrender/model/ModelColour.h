#pragma once

#include "engine/math/Color.h"

#include <cstdint>

namespace QUADRON
{
// The channels of an ARGB value (alpha in the top byte) on 0..1.
inline ZEPH::Color colourFromARGB(std::uint32_t argb)
{
    return ZEPH::Color(float((argb >> 16) & 0xFFu) / 255.0f, float((argb >> 8) & 0xFFu) / 255.0f,
                       float(argb & 0xFFu) / 255.0f, float(argb >> 24) / 255.0f);
}
}
