#pragma once

#include <cstdint>

namespace ZEPH
{
// The side of a GUI render target for a size in pixels: the smallest power of two, at least 2,
// not below the truncated size. False for a size that is negative, not a number or whose side
// would pass the limit; the doubling runs in 64 bits, so no size can keep it going.
bool GUITextureSide(float pixels, std::int64_t limit, std::uint32_t& side);
// The device's largest texture side, or the engine's default 2048 while no device answers.
std::int64_t GUITextureSideLimit();
// Both sides of a record, each size times the scale; logs an error naming the operation and
// returns false when either is refused.
bool GUITextureSize(const char* operation, float width, float height, float scale, std::uint32_t& textureWidth,
                    std::uint32_t& textureHeight);
}
