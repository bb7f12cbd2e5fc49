/*
 * Reads the GUI material's image set from its JSON and checks it against the PNG it names, taking
 * the picture's size straight from the file header.
 */
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ZEPH
{
namespace
{
// The bytes go through uint8_t first because char may be signed: 0x80 would otherwise extend to
// 0xFFFFFF80 and overwrite the higher bytes.
std::uint32_t bigEndian32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}
}

// Window backgrounds draw "white_pixel" of "gui_material.json": the image lies inside its
// texture, and the set's size is the PNG's.
TEST(MediaGUIImageset, TheGUIMaterialSetHoldsWhitePixelOnItsOwnTexture)
{
    const std::string file = fileBytes(std::string(PELORIN_MEDIA_GUI) + "/gui_material.json");
    GUIImageset set("gui_material.json", false);
    set.readFileData(file.data(), file.size());
    EXPECT_STREQ(set.GetTextureName().c_str(), "gui_material.png");
    const GUIImage* white = set.GetImage("white_pixel");
    ASSERT_NE(white, nullptr);
    const Rect& area = white->GetArea();
    // The comparisons are strict, so the image may not touch any edge of the texture.
    EXPECT_GT(area.left, 0.0f);
    EXPECT_GT(area.top, 0.0f);
    EXPECT_LT(area.right, set.GetTextureWidth());
    EXPECT_LT(area.bottom, set.GetTextureHeight());

    const std::string png = fileBytes(std::string(PELORIN_MEDIA_GUI) + "/" + std::string(set.GetTextureName().c_str()));
    // The header needs 24 bytes: 8 of signature, 4 of chunk length, 4 of chunk type, then width at
    // 16 and height at 20.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(float(bigEndian32(png, 16)), set.GetTextureWidth());
    EXPECT_EQ(float(bigEndian32(png, 20)), set.GetTextureHeight());
}
}
