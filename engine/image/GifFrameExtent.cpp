#include "engine/image/GifFrameExtent.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
class GifReader
{
public:
    GifReader(const std::uint8_t* bytes, std::uint32_t size) : m_bytes(bytes), m_size(size) {}

    bool has(std::uint32_t count) const { return m_size - m_at >= count; }
    std::uint8_t byte() { return m_bytes[m_at++]; }
    std::uint16_t word()
    {
        const std::uint16_t value = std::uint16_t(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    bool skip(std::uint32_t count)
    {
        if (!has(count))
            return false;
        m_at += count;
        return true;
    }
    // A colour table of 2^(n+1) entries follows when the flags' top bit is set.
    bool skipColourTable(std::uint8_t flags) { return (flags & 0x80) == 0 || skip(3u << ((flags & 0x07) + 1)); }
    // Data sub-blocks up to the empty one that ends them.
    bool skipSubBlocks()
    {
        for (;;)
        {
            if (!has(1))
                return false;
            const std::uint8_t length = byte();
            if (length == 0)
                return true;
            if (!skip(length))
                return false;
        }
    }

private:
    const std::uint8_t* m_bytes;
    std::uint32_t m_size;
    std::uint32_t m_at = 0;
};
}

bool readGifExtent(const std::uint8_t* bytes, std::uint32_t size, std::uint64_t& width, std::uint64_t& height)
{
    if (bytes == nullptr || size < 13 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0))
        return false;
    GifReader reader(bytes, size);
    reader.skip(6);
    width = reader.word();
    height = reader.word();
    const std::uint8_t screenFlags = reader.byte();
    reader.skip(2);
    // A file that ends early or breaks its block structure is FreeImage's to refuse: the frames
    // read up to there are what it may allocate for.
    if (!reader.skipColourTable(screenFlags))
        return true;
    for (;;)
    {
        if (!reader.has(1))
            return true;
        switch (reader.byte())
        {
        case 0x3B: // trailer
            return true;
        case 0x21: // extension: its label, then sub-blocks
            if (!reader.skip(1) || !reader.skipSubBlocks())
                return true;
            break;
        case 0x2C: // frame: position, extent, flags, colour table, code size, data
        {
            if (!reader.has(9))
                return true;
            reader.skip(4);
            width = std::max<std::uint64_t>(width, reader.word());
            height = std::max<std::uint64_t>(height, reader.word());
            const std::uint8_t frameFlags = reader.byte();
            if (!reader.skipColourTable(frameFlags) || !reader.skip(1) || !reader.skipSubBlocks())
                return true;
            break;
        }
        default:
            return true;
        }
    }
}
}
