// The part texture set and "PartTextureArray" on headless Mesa, from images ImageMagick writes.
#include "client/scene/PartMaterialMapping.h"
#include "engine/texture/Texture.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace
{
using QUADRON::PartMaterialMapping;
using Mappings = ZEPH::AbstractScene::MaterialMappings;

// Edge length in pixels of a square array layer. The images, the read-back buffers and the pixel
// offsets below are all sized from it.
constexpr std::uint32_t kSide = PartMaterialMapping::ArrayLayerSize;

// Gives the names consecutive layers from BuiltInCount (21) upwards, in list order. A name that is
// already a key is overwritten, not added: "part_boli.tga" moves from layer 19 to 21 while the
// table keeps its 21 entries.
Mappings withAdditions(std::initializer_list<const char*> names)
{
    Mappings mappings = PartMaterialMapping::buildBuiltIn();
    std::int32_t layer = PartMaterialMapping::BuiltInCount;
    for (const char* name : names)
        mappings[name] = layer++;
    return mappings;
}

TEST(PartTextureSet, ScriptNamesFollowTheBuiltInLayersAndAReplacedOneLeavesAGap)
{
    const std::vector<ZEPH::String> two = PartMaterialMapping::textureSet(withAdditions({"a.png", "b.png"}));
    // The highest layer is 22, so the set has 22 + 1 = 23 entries, one for each layer from 0.
    ASSERT_EQ(two.size(), 23u);
    EXPECT_EQ(two[0], "part_suliao.tga");
    EXPECT_EQ(two[21], "a.png");
    EXPECT_EQ(two[22], "b.png");

    // "part_boli.tga" is built-in layer 19.
    const std::vector<ZEPH::String> replaced = PartMaterialMapping::textureSet(withAdditions({"part_boli.tga"}));
    // The highest layer sets the length, not the number of names: 21 names, the last of them on
    // layer 21, need 22 entries, and the vacated entry 19 holds an empty name.
    ASSERT_EQ(replaced.size(), 22u);
    EXPECT_EQ(replaced[19], "");
    EXPECT_EQ(replaced[21], "part_boli.tga");
}

class PartTextureArrayTest : public ZEPH::GLES2TextureTest
{
protected:
    // The RGBA bytes of one layer, read through a frame buffer.
    static std::vector<std::uint8_t> layerPixels(ZEPH::Texture& array, std::uint32_t layer)
    {
        std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4);
        GLuint frameBuffer = 0;
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, array.getDeviceName(), 0, GLint(layer));
        // An empty result stands for a layer that cannot be attached and read, so a caller can
        // tell that from a layer of zero bytes.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(0, 0, GLsizei(kSide), GLsizei(kSide), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        else
            pixels.clear();
        // Leaves the default frame buffer bound, so later drawing does not land in the texture
        // layer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        return pixels;
    }

    // Rows are kSide pixels long with four bytes a pixel, so pixel (5, 5) starts at byte (5 *
    // kSide + 5) * 4. There is no range check: the layer must not be empty and x and y must be
    // below kSide.
    static std::vector<std::uint8_t> pixelAt(const std::vector<std::uint8_t>& layer, std::uint32_t x, std::uint32_t y)
    {
        const std::size_t at = (std::size_t(y) * kSide + x) * 4;
        return {layer[at], layer[at + 1], layer[at + 2], layer[at + 3]};
    }
};

TEST_F(PartTextureArrayTest, NoArrayBelowOpenGLES3)
{
    if (IsSkipped())
        return;
    EXPECT_EQ(PartMaterialMapping::createTextureArray(PartMaterialMapping::buildBuiltIn(), 2), nullptr);
}

TEST_F(PartTextureArrayTest, LayersHoldTheirImagesInRGBAAtTheirSizeAndMissingOnesStayUnset)
{
    if (IsSkipped())
        return;
    // Layer 0: a colour image without alpha; 21: twice the size, red left and blue right; 22: grey.
    std::vector<std::uint8_t> colour;
    // Three bytes a pixel and no alpha, so the 255 expected in the fourth byte further down has to
    // come from the conversion to RGBA.
    for (std::uint32_t i = 0; i < kSide * kSide; ++i)
        colour.insert(colour.end(), {10, 200, 30});
    writeImage("part_suliao.tga", "rgb", kSide, kSide, colour);
    std::vector<std::uint8_t> halves;
    // The colours meet at x = kSide, the middle of the big image, which falls at kSide / 2 once it
    // is scaled down. An image cropped to the layer's size would be red throughout, so the blue
    // pixel near the far corner tells scaling from cropping.
    for (std::uint32_t y = 0; y < 2 * kSide; ++y)
        for (std::uint32_t x = 0; x < 2 * kSide; ++x)
            halves.insert(halves.end(), {std::uint8_t(x < kSide ? 255 : 0), 0, std::uint8_t(x < kSide ? 0 : 255)});
    writeImage("big.png", "rgb", 2 * kSide, 2 * kSide, halves);
    writeImage("grey.png", "gray", kSide, kSide, std::vector<std::uint8_t>(kSide * kSide, 77));

    ZEPH::Texture* array = PartMaterialMapping::createTextureArray(withAdditions({"big.png", "grey.png"}), 3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getName(), "PartTextureArray");
    EXPECT_EQ(array->getWidth(), kSide);
    // 21 built-in layers and the two additions; the layers whose files were not written count too.
    EXPECT_EQ(array->getDepth(), 23u);

    const std::vector<std::uint8_t> first = layerPixels(*array, 0);
    ASSERT_FALSE(first.empty());
    // Opposite corners, so an upload that covers just part of the layer shows up.
    for (std::uint32_t corner : {0u, kSide - 1})
        EXPECT_EQ(pixelAt(first, corner, corner), std::vector<std::uint8_t>({10, 200, 30, 255}));

    const std::vector<std::uint8_t> big = layerPixels(*array, 21);
    EXPECT_EQ(pixelAt(big, 5, 5), std::vector<std::uint8_t>({255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(big, kSide - 5, kSide - 5), std::vector<std::uint8_t>({0, 0, 255, 255}))
        << "the whole image is in the layer, scaled";

    // The single grey value is repeated in red, green and blue, and alpha is filled with 255.
    EXPECT_EQ(pixelAt(layerPixels(*array, 22), 64, 64), std::vector<std::uint8_t>({77, 77, 77, 255}));
    EXPECT_EQ(layerPixels(*array, 1), std::vector<std::uint8_t>(std::size_t(kSide) * kSide * 4, 0))
        << "no file: the layer stays unset";
    // Handed back through the texture manager rather than deleted here, and only after the last
    // read of its layers.
    ZEPH::TextureManager::giveBack(array);
}
}
