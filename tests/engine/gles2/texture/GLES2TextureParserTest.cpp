/*
 * Feeds texture containers, built in memory as byte strings, to the parser and checks the verdict,
 * the parsed header fields and the error line it logs. The main test is a table with one row per
 * file, holding well-formed PVR, ETCA, KTX and DDS files next to damaged ones that must be turned
 * down. The damaged files come from the same builders and are then cut short or have one header
 * field overwritten at a fixed offset. Captured log lines pile up across rows, so each row looks
 * only at those added by its own parse.
 */
#include "engine/gles2/GLES2TextureParser.h"
#include "tests/engine/gles2/texture/TextureFiles.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

using namespace ZEPH;
using namespace TextureFiles;

namespace
{
constexpr std::uint32_t Etc1 = 0x8D64;

struct ParseCase
{
    const char* label;
    std::string bytes;
    // The fields from kind to internalFormat are compared only when this is Container; in other
    // rows they play no part in the outcome.
    GLES2TextureParser::Result result;
    std::uint32_t kind;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t mipmaps;
    std::uint32_t internalFormat;
    const char* logged; // part of the ERROR line, or null
};

// Filler for compressed levels whose content does not matter, only their length. An 8 x 8 level is
// four 4 x 4 blocks, so blocks(4, 8) gives its 32 bytes.
std::string blocks(std::size_t count, std::size_t blockBytes) { return std::string(count * blockBytes, '\x11'); }

// Reverses the four bytes at the offset, so 01 02 03 04 becomes 04 03 02 01. The argument is a
// copy, so the caller's file stays intact; offset + 3 must lie inside it.
std::string swapped(std::string bytes, std::size_t offset)
{
    std::swap(bytes[offset], bytes[offset + 3]);
    std::swap(bytes[offset + 1], bytes[offset + 2]);
    return bytes;
}
}

TEST(GLES2TextureParser, ContainersParseOrFailCleanly)
{
    // Has to come before the first parse, because the rows search the captured lines.
    LogCapture::install();
    const std::string etcBlock = etc1SolidBlock(16, 8, 4);
    // Levels of 8 x 4, 4 x 2, 2 x 1 and 1 x 1: the first needs two blocks, and each smaller one
    // still takes a whole block.
    const std::string ktxChain = ktx(Etc1, 8, 4, {blocks(2, 8), etcBlock, etcBlock, etcBlock});
    std::string ktxWithType = ktxChain;
    // Offset 16 of a KTX header is glType, which must be 0 for compressed data.
    putU32(ktxWithType, 16, 0x1401);
    std::string ddsUnknown = dds("DXT9", 4, 4, 1, blocks(1, 8));
    std::string ddsHuge = dds("DXT1", 0x40000, 4, 1, blocks(1, 8));
    // A 4 x 4 image allows only three levels (4, 2, 1). The data for all nine is present, so the
    // count itself is what gets refused.
    std::string ddsTooManyLevels = dds("DXT1", 4, 4, 9, blocks(9, 8));
    std::string ktxCutLevel = ktxChain.substr(0, ktxChain.size() - 3);
    std::string ktxHugeCount = ktx(Etc1, 4, 4, {etcBlock});
    // With no key-value data the first level's size field follows the 64-byte header. The value is
    // near the 32-bit limit: the data starts at 68, and 68 + 0xFFFFFFF0 wraps round to 52 in 32
    // bits, which would look as if it were inside the file.
    putU32(ktxHugeCount, 64, 0xFFFFFFF0u);
    std::string pvrHugeMeta = pvr3(6, 4, 4, 1, etcBlock);
    // Offset 48 is the metadata size, the last field of the 52-byte PVR header. Here too a 32-bit
    // sum would wrap, as 52 + 0xFFFFFFF0 gives 36.
    putU32(pvrHugeMeta, 48, 0xFFFFFFF0u);

    const ParseCase cases[] = {
        {"PVR 3 ETC1", pvr3(6, 8, 8, 1, blocks(4, 8)), GLES2TextureParser::Container, 2, 8, 8, 1, Etc1, nullptr},
        {"PVR 3 with metadata", pvr3(6, 4, 4, 1, etcBlock, 12), GLES2TextureParser::Container, 2, 4, 4, 1, Etc1,
         nullptr},
        {"PVR 3 PVRTC 4 bpp", pvr3(2, 8, 8, 1, blocks(4, 8)), GLES2TextureParser::Container, 2, 8, 8, 1, 0x8C00,
         nullptr},
        {"ETCA", etca(16, ktx(Etc1, 4, 4, {etcBlock})), GLES2TextureParser::Container, 1, 4, 4, 1, Etc1, nullptr},
        {"KTX chain", ktxChain, GLES2TextureParser::Container, 5, 8, 4, 4, Etc1, nullptr},
        {"KTX with key-value data", ktx(Etc1, 4, 4, {etcBlock}, 16), GLES2TextureParser::Container, 5, 4, 4, 1,
         Etc1, nullptr},
        {"KTX endian swapped", swapped(ktxChain, 12), GLES2TextureParser::Invalid, 0, 0, 0, 0, 0,
         "Ktx Header Endian error"},
        {"KTX glType set", ktxWithType, GLES2TextureParser::Invalid, 0, 0, 0, 0, 0, "Ktx Header Type or Format error"},
        {"DDS DXT1", dds("DXT1", 8, 8, 1, blocks(4, 8)), GLES2TextureParser::Container, 3, 8, 8, 1, 0x83F1, nullptr},
        {"DDS DXT5 two levels", dds("DXT5", 8, 8, 2, blocks(5, 16)), GLES2TextureParser::Container, 3, 8, 8, 2,
         0x83F3, nullptr},
        {"DDS ATC", dds("ATC ", 4, 4, 1, blocks(1, 8)), GLES2TextureParser::Container, 4, 4, 4, 1, 0x8C92, nullptr},
        {"DDS mip count 0 is one level", dds("DXT1", 4, 4, 0, blocks(1, 8)), GLES2TextureParser::Container, 3, 4, 4,
         1, 0x83F1, nullptr},
        {"DDS unknown FourCC", ddsUnknown, GLES2TextureParser::Invalid, 0, 0, 0, 0, 0, nullptr},
        {"PNG bytes", std::string("\x89PNG\r\n\x1a\n", 8), GLES2TextureParser::NotContainer, 6, 0, 0, 1, 0, nullptr},
        {"PVR header cut short", pvr3(6, 4, 4, 1, etcBlock).substr(0, 40), GLES2TextureParser::Invalid, 0, 0, 0, 0, 0,
         "cut short"},
        {"DDS header cut short", dds("DXT1", 4, 4, 1, "").substr(0, 100), GLES2TextureParser::Invalid, 0, 0, 0, 0, 0,
         "cut short"},
        {"KTX header cut short", ktxChain.substr(0, 40), GLES2TextureParser::Invalid, 0, 0, 0, 0, 0, "cut short"},
        {"ETCA header cut short", std::string("ETCA\0\0\0\0", 8), GLES2TextureParser::Invalid, 0, 0, 0, 0, 0,
         "cut short"},
        {"PVR level cut short", pvr3(6, 8, 8, 1, blocks(3, 8)), GLES2TextureParser::Invalid, 0, 0, 0, 0, 0,
         "past the end"},
        {"DDS level cut short", dds("DXT5", 8, 8, 1, blocks(3, 16)), GLES2TextureParser::Invalid, 0, 0, 0, 0, 0,
         "past the end"},
        {"KTX level cut short", ktxCutLevel, GLES2TextureParser::Invalid, 0, 0, 0, 0, 0, "past the end"},
        {"KTX absurd level size", ktxHugeCount, GLES2TextureParser::Invalid, 0, 0, 0, 0, 0, "past the end"},
        {"PVR absurd metadata", pvrHugeMeta, GLES2TextureParser::Invalid, 0, 0, 0, 0, 0, "past the end"},
        {"DDS side beyond the device", ddsHuge, GLES2TextureParser::Invalid, 0, 0, 0, 0, 0, "outside 1..8192"},
        {"DDS zero side", dds("DXT1", 0, 4, 1, blocks(1, 8)), GLES2TextureParser::Invalid, 0, 0, 0, 0, 0, "outside"},
        {"DDS more levels than the sides allow", ddsTooManyLevels, GLES2TextureParser::Invalid, 0, 0, 0, 0, 0,
         "9 levels"},
    };
    for (const ParseCase& test : cases)
    {
        SCOPED_TRACE(test.label);
        // Marks where this row's log lines begin, so a message left by an earlier row cannot
        // satisfy this one.
        const std::size_t before = LogCapture::texts().size();
        GLES2TextureFileInfo info;
        // 8192 is the largest side allowed, which the "outside 1..8192" row relies on.
        const auto result = GLES2TextureParser::parse(reinterpret_cast<const std::uint8_t*>(test.bytes.data()),
                                                      std::uint32_t(test.bytes.size()), false, 8192, "t", info);
        EXPECT_EQ(result, test.result);
        if (result == GLES2TextureParser::Container)
        {
            EXPECT_EQ(info.kind, test.kind);
            EXPECT_EQ(info.width, test.width);
            EXPECT_EQ(info.height, test.height);
            EXPECT_EQ(info.mipmaps, test.mipmaps);
            EXPECT_EQ(info.glInternalFormat, test.internalFormat);
            EXPECT_TRUE(info.compressed);
        }
        // A null message means the log is not looked at; it does not assert that nothing was
        // logged.
        if (test.logged != nullptr)
        {
            const auto texts = LogCapture::texts();
            bool found = false;
            for (std::size_t i = before; i < texts.size(); ++i)
                found = found || texts[i].find(test.logged) != std::string::npos;
            EXPECT_TRUE(found) << "expected a line with: " << test.logged;
        }
    }
}

TEST(GLES2TextureParser, AHalfSizeKtxDropsItsFirstLevel)
{
    const std::string block = etc1SolidBlock(1, 2, 3);
    const std::string file = ktx(Etc1, 8, 8, {blocks(4, 8), block, block, block});
    GLES2TextureFileInfo info;
    // The true asks for half size. The maximum side of 0 lets the 8 x 8 file through, so it does
    // not act as a limit of zero here.
    ASSERT_EQ(GLES2TextureParser::parse(reinterpret_cast<const std::uint8_t*>(file.data()),
                                        std::uint32_t(file.size()), true, 0, "half", info),
              GLES2TextureParser::Container);
    // Three levels are left to use (4, 2 and 1 texels a side), while fileLevels still counts all
    // four in the file.
    EXPECT_EQ(info.mipmaps, 3u);
    EXPECT_EQ(info.fileLevels, 4u);
    // Still the position just after the 64-byte header, where the dropped level begins, so a
    // reader has to step over that level itself.
    EXPECT_EQ(info.firstLevelOffset, 64u);
}
