#pragma once

#include <cstdint>

namespace ZEPH
{
// The widest and tallest extent a GIF declares, its logical screen and every frame's, read from
// the block structure alone: FreeImage allocates a frame's pixels before it reads any, so the
// sizes are judged first. Reading stops where the structure ends or breaks; false only for bytes
// that are no GIF.
bool readGifExtent(const std::uint8_t* bytes, std::uint32_t size, std::uint64_t& width, std::uint64_t& height);
}
