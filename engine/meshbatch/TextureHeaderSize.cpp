/*
 * Takes width and height from fixed offsets in a PNG or TGA header, building them byte by byte so
 * that host byte order and alignment don't matter, and passes both through one range check.
 */
#include "engine/meshbatch/TextureHeaderSize.h"

#include <limits>

namespace ZEPH
{
namespace
{
std::uint32_t bigEndian32(const std::uint8_t* at)
{
    // Each byte is widened before shifting, since 0x80 shifted by 24 would not fit a signed int.
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) |
           std::uint32_t(at[3]);
}

std::uint32_t littleEndian16(const std::uint8_t* at) { return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8); }

bool store(std::uint32_t w, std::uint32_t h, std::int32_t& width, std::int32_t& height)
{
    // The outputs are signed, so a side of 0x80000000 is refused; both stay unwritten on refusal.
    constexpr auto limit = std::uint32_t(std::numeric_limits<std::int32_t>::max());
    // A zero side would make a zero cell, which the region arithmetic divides by.
    if (w == 0 || h == 0 || w > limit || h > limit)
        return false;
    width = std::int32_t(w);
    height = std::int32_t(h);
    return true;
}
}

bool readTextureHeaderSize(const String& extension, const std::uint8_t* bytes, std::size_t size,
                           std::int32_t& width, std::int32_t& height)
{
    if (bytes == nullptr)
        return false;
    if (extension == ".png")
        return size >= 24 && store(bigEndian32(bytes + 16), bigEndian32(bytes + 20), width, height);
    if (extension == ".tga")
        return size >= 16 && store(littleEndian16(bytes + 12), littleEndian16(bytes + 14), width, height);
    return false;
}
}
