#include "client/textureatlas/MemTextureAtlas.h"
#include "tests/client/textureatlas/AtlasFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

namespace
{
struct PackedImage
{
    std::string name;
    std::unique_ptr<ZEPH::Image> image;
};

class AtlasBatchTest : public AtlasFixture
{
protected:
    // A full band and a part of one of 16-pixel images, then larger ones (the atlas turns to its
    // free-cell search) and one in RGB that is converted; every image's pixels its own.
    static std::vector<PackedImage> imagesOfEveryPlacement()
    {
        std::vector<PackedImage> images;
        const auto add = [&](std::uint32_t side, std::uint32_t channels, ZEPH::PixelFormat format) {
            const std::vector<std::uint8_t> pixels = pattern(side, side, channels, std::uint8_t(images.size() * 11));
            images.push_back({"image" + std::to_string(images.size()) + ".png",
                              std::make_unique<ZEPH::Image>(pixels.data(), side, side, 1, format)});
        };
        for (int i = 0; i < 40; ++i)
            add(16, 4, ZEPH::PF_RGBA8_UNORM);
        for (int i = 0; i < 3; ++i)
            add(48, 4, ZEPH::PF_RGBA8_UNORM);
        add(20, 3, ZEPH::PF_RGB8_UNORM);
        return images;
    }

    static void pack(QUADRON::MemTextureAtlas& atlas, const std::vector<PackedImage>& images, std::size_t from,
                     std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i)
            ASSERT_TRUE(atlas.addImage(ZEPH::String(images[i].name.c_str()), *images[i].image, false));
    }
};
}

// Within a batch an atlas uploads a band of images at once: the texture ends the same as when
// each image goes up as it is placed, nested batches and a band broken off included.
TEST_F(AtlasBatchTest, ABatchUploadsTheSamePixelsAsImagesOneByOne)
{
    const std::vector<PackedImage> images = imagesOfEveryPlacement();
    QUADRON::MemTextureAtlas oneByOne("oneByOne");
    pack(oneByOne, images, 0, images.size());
    QUADRON::MemTextureAtlas batched("batched");
    {
        const QUADRON::MemTextureAtlas::UploadBatch uploads;
        pack(batched, images, 0, 35);
        {
            const QUADRON::MemTextureAtlas::UploadBatch inner;
            pack(batched, images, 35, 38);
        }
        pack(batched, images, 38, images.size());
    }
    const std::vector<std::uint8_t> expected = readBack(*oneByOne.getTexture());
    ASSERT_EQ(expected.size(), std::size_t(512 * 512 * 4));
    EXPECT_EQ(readBack(*batched.getTexture()), expected);
    ASSERT_TRUE(batched.isMixed());
    // The last of the 16-pixel band, a larger image and the converted one hold their pixels.
    for (const std::size_t i : {std::size_t(39), std::size_t(41), images.size() - 1})
    {
        const QUADRON::AtlasSprite* sprite = batched.getSprite(ZEPH::String(images[i].name.c_str()));
        ASSERT_NE(sprite, nullptr);
        const std::size_t at = (std::size_t(sprite->y) * 512 + std::size_t(sprite->x)) * 4;
        EXPECT_NE(std::vector<std::uint8_t>(expected.begin() + at, expected.begin() + at + 16),
                  std::vector<std::uint8_t>(16, 0)) << i;
    }
}

// An atlas that goes while its band is held leaves the batch nothing of it to upload; the
// batch's other atlases still get theirs.
TEST_F(AtlasBatchTest, AnAtlasGoneWithinABatchIsLeftOut)
{
    const std::vector<PackedImage> images = imagesOfEveryPlacement();
    QUADRON::MemTextureAtlas expected("expected");
    pack(expected, images, 0, 5);
    QUADRON::MemTextureAtlas kept("kept");
    {
        const QUADRON::MemTextureAtlas::UploadBatch uploads;
        auto gone = std::make_unique<QUADRON::MemTextureAtlas>("gone");
        pack(*gone, images, 0, 5);
        pack(kept, images, 0, 5);
        gone.reset();
    }
    EXPECT_EQ(readBack(*kept.getTexture()), readBack(*expected.getTexture()));
}
