// A list of images for one memory atlas, as a game's scripts hand them over: every 5 bytes are
// one image (width and height as 16-bit little-endian numbers, then a flag byte whose low bit
// asks to replace the image of the same name and whose next bits pick one of eight names), or
// a room check for that size and the flag byte as the count.
#include "client/textureatlas/MemTextureAtlas.h"
#include "engine/image/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QUADRON::MemTextureAtlas atlas("fuzz");
    constexpr std::size_t kRecord = 5;
    constexpr std::size_t kMaxRecords = 48;
    for (std::size_t at = 0; at + kRecord <= size && at / kRecord < kMaxRecords; at += kRecord)
    {
        const std::uint32_t width = (data[at] | std::uint32_t(data[at + 1]) << 8) % 600;
        const std::uint32_t height = (data[at + 2] | std::uint32_t(data[at + 3]) << 8) % 600;
        const std::uint8_t flags = data[at + 4];
        if ((flags & 0x80) != 0)
        {
            atlas.hasRoom(std::int32_t(width), std::int32_t(height), flags & 0x7F);
            continue;
        }
        const ZEPH::Image image(nullptr, width, height, 1, ZEPH::PF_RGBA8_UNORM);
        const ZEPH::String name(1, char('a' + ((flags >> 1) & 7)));
        atlas.addImage(name, image, (flags & 1) != 0);
    }
    for (std::int32_t i = 0; i < atlas.getSpriteCount(); ++i)
    {
        const QUADRON::AtlasSprite* sprite = atlas.getSpriteByIndex(i);
        if (sprite->x < 0 || sprite->y < 0 || sprite->x + sprite->width > 512 || sprite->y + sprite->height > 512)
            __builtin_trap();
    }
    return 0;
}
