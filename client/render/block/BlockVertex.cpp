/*
 * Packs floats into the integer codes of the block vertex: scale, add a rounding offset where the
 * field has one, then clamp and narrow. Positions need sectionOrigin first, since they are stored
 * relative to it.
 */
#include "client/render/block/BlockVertex.h"

#include <cmath>

namespace QUADRON::BlockVertexCodes
{
namespace
{
// trunc(value) limited to lo..hi; NaN gives lo.
std::int32_t truncClamped(float value, std::int32_t lo, std::int32_t hi)
{
    // The negated test also catches NaN. Both bounds are settled before the cast, which is
    // undefined for values an int cannot hold.
    if (!(value > float(lo)))
        return lo;
    if (value >= float(hi))
        return hi;
    return static_cast<std::int32_t>(value);
}
}

std::uint16_t position(float coordinate, float sectionOrigin)
{
    return static_cast<std::uint16_t>(truncClamped((coordinate - sectionOrigin) * 2048.0f + 0.5f, 0, 36864));
}

float sectionOrigin(float blockCoordinate)
{
    // The shift floors negatives too: -3.5 floors to -4, shifts to -1 and gives -16.
    return static_cast<float>((static_cast<std::int32_t>(std::floor(blockCoordinate)) >> 4) * 16);
}

std::uint16_t textureCoord(float t)
{
    return static_cast<std::uint16_t>(truncClamped(t * 2048.0f + 0.5f, 0, 2048));
}

std::uint16_t colourWord(float value)
{
    return static_cast<std::uint16_t>(truncClamped(value * 255.0f + 0.5f, 0, 65535));
}

std::uint8_t blockLightByte(float value)
{
    return static_cast<std::uint8_t>(truncClamped(value * 255.0f + 0.5f, 0, 255));
}

std::uint8_t scaleCode(float scale)
{
    return static_cast<std::uint8_t>(truncClamped(scale * 10.0f, 0, 127) * 2);
}

std::uint8_t normalByte(float n)
{
    // -1, 0 and 1 become 0, 127 and 254.
    return static_cast<std::uint8_t>(truncClamped(n * 127.0f + 127.5f, 0, 255));
}
}
