/*
 * Runs the imageset manager against real GLES2 textures instead of host ones. One test writes a
 * glyph into a manual set's texture and reads the drawn pixels back; the other loads a set and its
 * picture from files. The manager lives inside the base fixture's SetUp and TearDown, because its
 * sets own textures that need the renderer.
 */
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/image/PixelBox.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
// Imagesets on the GLES2 renderer's textures.
class GUIImagesetGLES2 : public GLES2TextureTest
{
protected:
    void SetUp() override
    {
        GLES2TextureTest::SetUp();
        m_pManager = Singleton<GUIImagesetManager>::create();
    }
    void TearDown() override
    {
        // The sets give back their textures here, while the renderer of the base fixture still
        // exists.
        Singleton<GUIImagesetManager>::destroy();
        GLES2TextureTest::TearDown();
    }

    GUIImagesetManager* m_pManager = nullptr;
};
}

// The glyph atlas draws each glyph into its manual set's blank one-byte texture: the update
// shows where it went, and the rest stays transparent.
TEST_F(GUIImagesetGLES2, AGlyphWrittenIntoAManualSetShowsInItsAlpha)
{
    GUIImageset* set = m_pManager->CreateManual("glyph_page", 32);
    ASSERT_NE(set, nullptr);
    Texture* texture = set->GetTexture();
    ASSERT_NE(texture, nullptr);
    std::vector<std::uint8_t> glyph(8 * 4);
    // The values run from 100 to 131, all different and none zero, so a shifted row or column
    // cannot match.
    for (std::size_t i = 0; i < glyph.size(); ++i)
        glyph[i] = std::uint8_t(100 + i);
    // The box gives the glyph's size first, then its edges are moved to the place in the page; 16
    // - 8 and 20 - 16 must still equal 8 and 4.
    PixelBox rect(8, 4, 1, PF_A8_UNORM);
    rect.left = 8;
    rect.top = 16;
    rect.right = 16;
    rect.bottom = 20;
    ASSERT_TRUE(texture->updateSubRect(0, rect, glyph.data(), false));
    set->DefineImage("A", Rect(8, 16, 16, 20), Vector2());

    const std::vector<std::uint8_t> pixels = drawnPixels(texture->getDeviceName(), 32, 32);
    ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
    for (std::uint32_t y = 0; y < 32; ++y)
    {
        for (std::uint32_t x = 0; x < 32; ++x)
        {
            const bool inside = x >= 8 && x < 16 && y >= 16 && y < 20;
            const int expected = inside ? glyph[(y - 16) * 8 + (x - 8)] : 0;
            // Drawn pixels have four bytes each, and offset 3 is the alpha, the one channel
            // compared.
            ASSERT_EQ(int(pixels[(y * 32 + x) * 4 + 3]), expected) << x << "," << y;
        }
    }
}

TEST_F(GUIImagesetGLES2, AFileSetLoadsItsTextureWithoutAStreamThread)
{
    writeImage("ui.png", "rgba", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    writeGameFile("ui.json", R"({"meta":{"image":"ui.png","size":{"w":2,"h":2}},"frames":{"px":{"frame":{"x":1,"y":1,"w":1,"h":1}}}})");
    GUIImageset* set = m_pManager->CreateFromFile("ui.json");
    // Nothing here answers a stream thread, so the load must have finished inside CreateFromFile.
    ASSERT_TRUE(set->isLoaded());
    ASSERT_NE(set->GetTexture(), nullptr);
    EXPECT_TRUE(set->GetTexture()->isLoaded());
    EXPECT_EQ(set->GetTexture()->getWidth(), 2u);
    EXPECT_EQ(m_pManager->findImageSet(set->GetTexture()), set);
    EXPECT_TRUE(m_pManager->releaseResource(set, false));
}
}
