/*
 * Checks the register that keeps same-sized images as layers of array textures, one array per size
 * class. Callers turn a size into a class index, add an image under a name and get its layer
 * number back, or 0xFFFF on refusal. The tests count GL calls to prove that a name is uploaded
 * once, read layers back to prove their pixels, and fill a class to its limit.
 */
#include "client/textureatlas/TextureArrayRegister.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "tests/client/textureatlas/AtlasFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace
{
using QUADRON::TextureArrayRegister;

// Adds the array register to the atlas fixture. It is created after the renderer and destroyed
// before it, because its textures need a live GL context.
class TextureArrayTest : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        if (!IsSkipped())
            m_pArrays = ZEPH::Singleton<TextureArrayRegister>::create();
    }
    void TearDown() override
    {
        ZEPH::Singleton<TextureArrayRegister>::destroy();
        AtlasFixture::TearDown();
    }

    static std::unique_ptr<ZEPH::Image> rgba(std::uint32_t width, std::uint32_t height, std::uint8_t seed = 1)
    {
        return memoryImage(width, height, ZEPH::PF_RGBA8_UNORM, pattern(width, height, 4, seed));
    }

    // The RGBA bytes of one layer, read through a frame buffer.
    static std::vector<std::uint8_t> layerPixels(ZEPH::Texture& array, std::uint32_t layer)
    {
        // Four bytes per pixel, so a 64 x 64 layer gives 16384 bytes.
        std::vector<std::uint8_t> pixels(std::size_t(array.getWidth()) * array.getHeight() * 4);
        GLuint frameBuffer = 0;
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        // GLES has no call to read a texture directly, so level 0 of the layer is attached to a
        // frame buffer and read from there.
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, array.getDeviceName(), 0, GLint(layer));
        // An incomplete frame buffer returns no bytes, so the caller's comparison fails instead of
        // passing on zeros.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(0, 0, GLsizei(array.getWidth()), GLsizei(array.getHeight()), GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
        else
            pixels.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        return pixels;
    }

    TextureArrayRegister* m_pArrays = nullptr;
};
}

TEST(TextureArrayClasses, OnlyTheFourExactSizesHaveAClass)
{
    // Sizes must match exactly and in this order: 64 x 2048 has a class but 2048 x 64 has none.
    const struct
    {
        std::uint32_t width, height;
        std::int32_t index;
    } cases[] = {{64, 64, 0}, {128, 128, 1}, {64, 2048, 2}, {128, 4096, 3}, {64, 32, -1}, {2048, 64, -1}, {0, 0, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(TextureArrayRegister::getResolutionIndex(c.width, c.height), c.index);
    }
}

TEST_F(TextureArrayTest, NamesGetLayersFromOneAndUploadOnce)
{
    // An upload writes the layer's levels 64 x 64 down to 1 x 1.
    constexpr int levelsPerUpload = 7;
    ZEPH::GLCallCounter calls;
    EXPECT_EQ(m_pArrays->addImage(0, "a", *rgba(64, 64, 1)), 1);
    EXPECT_EQ(m_pArrays->addImage(0, "b", *rgba(64, 64, 2)), 2);
    EXPECT_EQ(calls.count("TexSubImage3D"), 2 * levelsPerUpload);
    // The pixels differ this time, but the name is already held: it keeps layer 1 and its first
    // image, and nothing is uploaded.
    EXPECT_EQ(m_pArrays->addImage(0, "a", *rgba(64, 64, 9)), 1);
    EXPECT_EQ(calls.count("TexSubImage3D"), 2 * levelsPerUpload);
    EXPECT_EQ(m_pArrays->findResolutionIndex("b"), 0);
    EXPECT_EQ(m_pArrays->getLayer(0, "b"), 2);

    EXPECT_EQ(m_pArrays->findResolutionIndex("nobody"), -1);
    EXPECT_EQ(m_pArrays->getLayer(0, "nobody"), -1);
    EXPECT_EQ(m_pArrays->getLayer(-1, "a"), -1);
    // Layers are counted per class, so the first image of class 1 gets layer 1 again.
    EXPECT_EQ(m_pArrays->addImage(1, "wide", *rgba(128, 128)), 1);
    EXPECT_EQ(m_pArrays->findResolutionIndex("wide"), 1);

    // A size without a class gives index -1, and that is refused silently. An image that doesn't
    // fit a valid class, as further below, is refused with a logged error.
    const std::size_t errors = countLogged("Texture: addImage");
    EXPECT_EQ(m_pArrays->addImage(TextureArrayRegister::getResolutionIndex(64, 32), "small", *rgba(64, 32)), 0xFFFF);
    EXPECT_EQ(countLogged("Texture: addImage"), errors);
    EXPECT_EQ(m_pArrays->getTextureArray(-1), nullptr);

    EXPECT_EQ(m_pArrays->addImage(0, "wrong", *rgba(128, 128)), 0xFFFF);
    EXPECT_EQ(countLogged("Texture: addImage Inconsistent resolution."), 1u);
    EXPECT_EQ(m_pArrays->getLayer(0, "wrong"), -1);
    EXPECT_EQ(m_pArrays->findResolutionIndex("wrong"), -1);
    // The refused image used up no layer: after "a" and "b" comes 3.
    EXPECT_EQ(m_pArrays->addImage(0, "c", *rgba(64, 64, 3)), 3);

    ZEPH::Texture* array = m_pArrays->getTextureArray(0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getName(), "RES_64x64");
    EXPECT_EQ(array->getDepth(), 1024u);
}

TEST_F(TextureArrayTest, LayersHoldTheirImagesConvertedToRGBA)
{
    const std::vector<std::uint8_t> first = pattern(64, 64, 4, 11);
    const std::vector<std::uint8_t> secondRGB = pattern(64, 64, 3, 40);
    ASSERT_EQ(m_pArrays->addImage(0, "first", *memoryImage(64, 64, ZEPH::PF_RGBA8_UNORM, first)), 1);
    ASSERT_EQ(m_pArrays->addImage(0, "second", *memoryImage(64, 64, ZEPH::PF_RGB8_UNORM, secondRGB)), 2);
    ZEPH::Texture* array = m_pArrays->getTextureArray(0);
    EXPECT_EQ(layerPixels(*array, 1), first);
    // The source has three channels, so the layer must hold the same colours with alpha filled in
    // as 255.
    std::vector<std::uint8_t> secondRGBA;
    for (std::size_t pixel = 0; pixel < 64 * 64; ++pixel)
        secondRGBA.insert(secondRGBA.end(), {secondRGB[pixel * 3], secondRGB[pixel * 3 + 1], secondRGB[pixel * 3 + 2], 255});
    EXPECT_EQ(layerPixels(*array, 2), secondRGBA);
    // A layer that no image was given to must read as zeros, not as leftover memory.
    EXPECT_EQ(layerPixels(*array, 3), std::vector<std::uint8_t>(64 * 64 * 4, 0));
}

TEST_F(TextureArrayTest, AClassWhoseLayersAreUsedUpRefusesTheNextName)
{
    // Creates the array while GL is still on, before the driver is switched off for the uploads.
    ASSERT_NE(m_pArrays->getTextureArray(0), nullptr);
    const auto image = rgba(64, 64);
    // The uploads themselves are not what is tested: the driver sits them out.
    ZEPH::GLES2Dispatch::setGLOff(true);
    // The array has 1024 layers, but numbering starts at 1, which leaves 1023 for names.
    for (int layer = 1; layer <= 1023; ++layer)
        ASSERT_EQ(m_pArrays->addImage(0, ZEPH::String(("n" + std::to_string(layer)).c_str()), *image), layer);
    EXPECT_EQ(m_pArrays->addImage(0, "one too many", *image), 0xFFFF);
    ZEPH::GLES2Dispatch::setGLOff(false);
    EXPECT_EQ(countLogged("Texture: addImage no free layer in RES_64x64 for one too many."), 1u);
    EXPECT_EQ(m_pArrays->getLayer(0, "one too many"), -1);
    // A full class still answers for a name it holds, as that needs no new layer.
    EXPECT_EQ(m_pArrays->addImage(0, "n7", *image), 7);
}
