#include "client/textureatlas/MemTextureAtlas.h"
#include "tests/client/textureatlas/AtlasFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// The RGBA bytes of a PNG as ImageMagick decodes it.
std::vector<std::uint8_t> decodedByImageMagick(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    FILE* pipe = popen(("convert " + path + " -depth 8 rgba:-").c_str(), "r");
    if (pipe == nullptr)
        return bytes;
    std::uint8_t chunk[4096];
    for (std::size_t read = 0; (read = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + read);
    pclose(pipe);
    return bytes;
}
}

TEST_F(AtlasFixture, UploadedPixelsMatchTheSourceAndEverythingElseStaysZero)
{
    writeImage("rgba.png", "rgba", 16, 16, pattern(16, 16, 4, 3));
    writeImage("rgb.png", "rgb", 20, 20, pattern(20, 20, 3, 90));
    m_pRegister->addMemTextureAtlas("A", ZEPH::StringVector{"rgba.png", "rgb.png"}, true);
    QUADRON::TextureAtlas* atlas = m_pRegister->getTextureAtlas<QUADRON::TextureAtlas>("A", false);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getSpriteCount(), 2);
    const std::vector<std::uint8_t> texture = readBack(*atlas->getTexture());
    ASSERT_EQ(texture.size(), std::size_t(512 * 512 * 4));

    std::vector<bool> inSprite(512 * 512, false);
    for (const char* name : {"rgba.png", "rgb.png"})
    {
        SCOPED_TRACE(name);
        const QUADRON::AtlasSprite* sprite = atlas->getSprite(name);
        ASSERT_NE(sprite, nullptr);
        const std::vector<std::uint8_t> source = decodedByImageMagick(gamePath(name));
        ASSERT_EQ(source.size(), std::size_t(sprite->width * sprite->height * 4));
        std::size_t mismatches = 0;
        for (std::int32_t row = 0; row < sprite->height; ++row)
            for (std::int32_t column = 0; column < sprite->width; ++column)
            {
                const std::size_t at = std::size_t(sprite->y + row) * 512 + std::size_t(sprite->x + column);
                inSprite[at] = true;
                for (std::size_t channel = 0; channel < 4; ++channel)
                    mismatches += texture[at * 4 + channel] != source[std::size_t(row * sprite->width + column) * 4 + channel];
            }
        EXPECT_EQ(mismatches, 0u);
        const std::unique_ptr<ZEPH::Image> reopened(sprite->openImage());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(std::int32_t(reopened->getWidth()), sprite->width);
    }
    EXPECT_EQ(decodedByImageMagick(gamePath("rgb.png"))[3], 255);
    std::size_t nonZeroOutside = 0;
    for (std::size_t pixel = 0; pixel < inSprite.size(); ++pixel)
        for (std::size_t channel = 0; channel < 4 && !inSprite[pixel]; ++channel)
            nonZeroOutside += texture[pixel * 4 + channel] != 0;
    EXPECT_EQ(nonZeroOutside, 0u);
}
