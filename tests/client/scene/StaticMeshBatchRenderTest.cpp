// A static mesh batch render's material values and atlas on headless Mesa, from images
// ImageMagick writes.
#include "client/scene/StaticMeshBatchRender.h"
#include "engine/image/Image.h"
#include "engine/texture/Texture.h"
#include "logic/world/StaticMeshBatchData.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace
{
using QUADRON::StaticMeshBatchRender;
using Pixel = std::vector<std::uint8_t>;

// Fixture for reading an atlas back from the GPU. A case writes its image files with solidImage,
// fills m_data through atlasOf, then constructs the render and compares single pixels; images
// written after construction start out as pending.
class StaticMeshBatchRenderTest : public ZEPH::GLES2TextureTest
{
protected:
    // A batch of one vertex whose atlas holds the images at the regions (x, y, width, height).
    void atlasOf(const std::vector<std::pair<const char*, QUADRON::RegionPacket::Rect>>& images)
    {
        // One vertex keeps the batch from being empty; the atlas cases never draw it.
        m_data.vertices.resize(1);
        for (const auto& [name, rect] : images)
        {
            m_data.atlas.imageNames.push_back(name);
            m_data.atlas.regions.push_back(rect);
            // The atlas grows to the furthest right and bottom edges: regions {0, 0, 8, 8} and {8,
            // 0, 4, 4} give 12 by 8, which leaves the area below the second region uncovered.
            m_data.atlas.width = std::max(m_data.atlas.width, rect.x + rect.width);
            m_data.atlas.height = std::max(m_data.atlas.height, rect.y + rect.height);
        }
    }

    void solidImage(const std::string& name, std::uint32_t side, const Pixel& rgb) const
    {
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t i = 0; i < side * side; ++i)
            pixels.insert(pixels.end(), rgb.begin(), rgb.end());
        writeImage(name, "rgb", side, side, pixels);
    }

    // The atlas pixel at (x, y), rows counted from the first uploaded one.
    Pixel atlasPixel(const StaticMeshBatchRender& render, std::int32_t x, std::int32_t y) const
    {
        ZEPH::Texture* atlas = render.getAtlasTexture();
        // An incomplete framebuffer leaves the four zeros in place, so a comparison with a
        // coloured pixel fails instead of reading undefined data.
        Pixel pixel(4, 0);
        GLuint frameBuffer = 0;
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        // OpenGL ES has no glGetTexImage, so the texture is attached to a temporary framebuffer
        // and read from there.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas->getDeviceName(), 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        return pixel;
    }

    // A member, so it outlives the renders, which are locals of the cases.
    QUADRON::StaticMeshBatchData m_data;
};

TEST_F(StaticMeshBatchRenderTest, TheKeyGivesTheMaterialValuesAndTheOthersKeepTheirStart)
{
    if (IsSkipped())
        return;
    m_data.vertices.resize(3);
    m_data.key.bloom = true;
    // Each component differs from the others, so a swapped channel shows: index 2 must be 0.3 and
    // index 3 of the other colour 0.8.
    m_data.key.customColor = ZEPH::Color(0.1f, 0.2f, 0.3f, 0.4f);
    m_data.key.multiCalColor = ZEPH::Color(0.5f, 0.6f, 0.7f, 0.8f);
    m_data.key.useTextureAlpha = 0;
    m_data.key.discardAlpha = 0.5f;
    StaticMeshBatchRender render(m_data);
    const StaticMeshBatchRender::MaterialValues& values = render.getValues();
    EXPECT_TRUE(render.hasGeometry());
    EXPECT_TRUE(values.useBloom);
    EXPECT_FLOAT_EQ(values.customColor[2], 0.3f);
    EXPECT_FLOAT_EQ(values.multiCalColor[3], 0.8f);
    EXPECT_FLOAT_EQ(values.useTextureAlpha, 0.0f);
    EXPECT_FLOAT_EQ(values.discardAlpha, 0.5f);
    // The case sets neither roughness nor isSubMesh, so these are the values a render starts with.
    EXPECT_FLOAT_EQ(values.roughness, 0.9f);
    EXPECT_FLOAT_EQ(values.isSubMesh, -1.0f);
    EXPECT_EQ(render.getAtlasTexture(), nullptr) << "no image, no atlas";
    render.setUseShadow(true);
    EXPECT_FLOAT_EQ(render.getValues().useShadow, 1.0f);

    StaticMeshBatchRender empty(QUADRON::StaticMeshBatchData{});
    EXPECT_FALSE(empty.hasGeometry());
}

TEST_F(StaticMeshBatchRenderTest, ImagesFillTheirRegionsExactlyInRGBA)
{
    if (IsSkipped())
        return;
    // Twice the region's size, and a blue-first colour image (the decoder's three-byte format).
    solidImage("big.png", 16, {200, 10, 20});
    solidImage("small.png", 4, {10, 20, 30});
    atlasOf({{"big.png", {0, 0, 8, 8}}, {"small.png", {8, 0, 4, 4}}});
    StaticMeshBatchRender render(m_data);
    ASSERT_NE(render.getAtlasTexture(), nullptr);
    // rfind with position 0 tests only the start of the name, so it returns 0 for the prefix and
    // npos otherwise.
    EXPECT_EQ(render.getAtlasTexture()->getName().rfind("StaticMeshBatchDiffuseTexture_", 0), 0u);
    EXPECT_EQ(render.getAtlasTexture()->getWidth(), 12u);
    EXPECT_TRUE(render.getPendingImages().empty());
    struct Case
    {
        std::int32_t x, y;
        Pixel expected;
    };
    // The points are opposite corners of each region, plus (8, 4), the first row below the small
    // one, which no image may touch. The files have no alpha, so 255 is filled in.
    for (const Case& c : {Case{0, 0, {200, 10, 20, 255}}, Case{7, 7, {200, 10, 20, 255}},
                          Case{8, 0, {10, 20, 30, 255}}, Case{11, 3, {10, 20, 30, 255}}, Case{8, 4, {0, 0, 0, 0}}})
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(atlasPixel(render, c.x, c.y), c.expected);
    }

    // Sixteen one-byte pixels make a 4 by 4 image, exactly the size of region 1. The copy replaces
    // what the constructor put there and spreads the level over red, green and blue.
    const std::vector<std::uint8_t> levels(16, 77);
    ZEPH::Image grey(levels.data(), 4, 4, 1, ZEPH::PF_R8_UNORM);
    EXPECT_TRUE(render.copyImageToAtlas(grey, 1));
    EXPECT_EQ(atlasPixel(render, 9, 1), Pixel({77, 77, 77, 255}));
    const std::size_t errors = countLogged("copyImageToAtlas");
    // With two regions the valid indices are 0 and 1, so 2 and -1 are the nearest ones outside,
    // and each refusal logs once.
    EXPECT_FALSE(render.copyImageToAtlas(grey, 2));
    EXPECT_FALSE(render.copyImageToAtlas(grey, -1));
    EXPECT_EQ(countLogged("copyImageToAtlas"), errors + 2);
}

TEST_F(StaticMeshBatchRenderTest, AFinishedDownloadRetriesEveryPendingImageAndKeepsTheMissingOnes)
{
    if (IsSkipped())
        return;
    // Neither file exists yet, so the constructor leaves both images pending.
    atlasOf({{"late1.png", {0, 0, 4, 4}}, {"late2.png", {4, 0, 4, 4}}});
    StaticMeshBatchRender render(m_data);
    ASSERT_EQ(render.getPendingImages().size(), 2u);
    solidImage("late1.png", 4, {1, 2, 3});

    // The first file is on disk by now, so only the failure flag keeps it from being loaded.
    render.onDownloaded(false);
    EXPECT_EQ(render.getPendingImages().size(), 2u) << "a failed download changes nothing";
    EXPECT_EQ(atlasPixel(render, 1, 1), Pixel({0, 0, 0, 0}));

    render.onDownloaded(true);
    ASSERT_EQ(render.getPendingImages().size(), 1u);
    // The remaining entry keeps its region index 1 although it has moved to the front of the list;
    // the index must go on naming the atlas region.
    EXPECT_EQ(render.getPendingImages()[0], StaticMeshBatchRender::PendingImage("late2.png", 1));
    EXPECT_EQ(atlasPixel(render, 1, 1), Pixel({1, 2, 3, 255}));
}
}
