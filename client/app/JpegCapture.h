#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace GameClient
{
// The screen picture as a JPEG file: RGBA read-back rows, bottom row first, written top row
// first as RGB (alpha dropped), baseline, at the given quality (clamped by the library).
class JpegCapture
{
public:
    // False, with an error logged, when the size is zero or the library fails.
    static bool encode(const std::uint8_t* rgbaBottomUp, std::uint32_t width, std::uint32_t height,
                       std::int32_t quality, ZEPH::String& jpeg);
};
}
