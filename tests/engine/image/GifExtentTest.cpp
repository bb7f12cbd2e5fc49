/*
 * Checks readGifExtent on hand-built GIF files: the result is the largest extent among the screen
 * and its frames, and a file that ends early still yields what was read up to there.
 */
#include "engine/image/ImageFileHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
namespace
{
// A 1 x 1 screen, then one frame of the given extent with a two-entry local colour table.
std::string gifWithFrame(std::uint16_t width, std::uint16_t height, bool trailer)
{
    // Flags of zero mean that no global colour table follows, so the extension comes directly
    // after these 13 bytes.
    std::string bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
    bytes += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8); // a graphic control extension
    bytes += ',';
    bytes += std::string("\x00\x00\x00\x00", 4);
    bytes += char(width & 0xFF);
    bytes += char(width >> 8);
    bytes += char(height & 0xFF);
    bytes += char(height >> 8);
    // These 12 bytes bring the file to 42 without its trailer. The cut to 40 ends inside them,
    // after the extent, and so still gives 500 x 600.
    bytes += std::string("\x80\x00\x00\x00\xFF\xFF\xFF\x02\x02\x4C\x01\x00", 12);
    if (trailer)
        bytes += ';';
    return bytes;
}
}

TEST(GifFrameExtent, TheLargestOfTheScreenAndEveryFrameIsRead)
{
    // In the screen case the bytes 10 27 and 20 4E are 0x2710 and 0x4E20, low byte first: 10000 x
    // 20000.
    const struct Case
    {
        const char* name;
        std::string bytes;
        bool isGif;
        std::uint64_t width, height;
    } cases[] = {
        {"a frame larger than its screen", gifWithFrame(20000, 300, true), true, 20000, 300},
        {"no trailer", gifWithFrame(40, 20000, false), true, 40, 20000},
        {"ending inside the frame's data", gifWithFrame(500, 600, true).substr(0, 40), true, 500, 600},
        {"ending inside the frame's extent", gifWithFrame(500, 600, true).substr(0, 25), true, 1, 1},
        {"a screen larger than its frame", std::string("GIF87a\x10\x27\x20\x4E\x00\x00\x00;", 14), true, 10000, 20000},
        {"no GIF", std::string("GIF90a\x01\x00\x01\x00\x00\x00\x00;", 14), false, 0, 0},
        {"shorter than a screen", std::string("GIF89a\x01\x00", 8), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::uint64_t width = 0;
        std::uint64_t height = 0;
        ASSERT_EQ(readGifExtent(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                static_cast<std::uint32_t>(c.bytes.size()), width, height),
                  c.isGif);
        // After a refusal the extent is not checked, so these cases promise nothing about its
        // value.
        if (c.isGif)
        {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}
}
