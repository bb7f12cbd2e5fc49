// Glyphs of the engine's font, rasterised into a real one-level A8 atlas page and drawn 1:1 into
// an RGBA8 target: point-sampled they read back as FreeType rendered them byte for byte (rows
// land unskewed whatever their width), and the font material samples the page's one level.
#include "tests/engine/guifont/FreeTypeOracle.h"
#include "tests/engine/guifont/GUIFontGLES2Fixture.h"

#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <cstdlib>

namespace ZEPH
{
namespace
{
class GUIGlyphAtlasGLES2Test : public GUIFontGLES2Fixture
{
protected:
    // The image drawn 1:1 at the target's top-left in white; the red bytes of its rectangle.
    std::vector<std::uint8_t> draw(const GUIImage& image, std::int32_t materialType, const Color& clear)
    {
        const auto width = std::int32_t(image.GetWidth()), height = std::int32_t(image.GetHeight());
        beginTarget(clear);
        gui().AddQuad(Vector3(0.0f, 0.0f, 0.0f), Vector3(float(width), float(height), 0.0f),
                      Vector3(0.0f, float(height), 0.0f), Vector3(float(width), 0.0f, 0.0f), image.GetUV(),
                      ColourRect(Color(1.0f, 1.0f, 1.0f, 1.0f)), ColourRect(Color(0.0f, 0.0f, 0.0f, 0.0f)),
                      image.GetImageset()->GetTexture(), nullptr, material(materialType));
        gui().Render(GUIRenderManager::Render_Immediate);
        const std::vector<std::uint8_t> rgb = readTarget();
        std::vector<std::uint8_t> red;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                red.push_back(rgb[(std::size_t(y) * Size + std::size_t(x)) * 3]);
        return red;
    }
};
}

TEST_F(GUIGlyphAtlasGLES2Test, GlyphsDrawnOneToOneAreFreeTypesBitmaps)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Editor mode reads the media's font file at once.
    m_pRoot->setEditor(true);
    GUIFont* font = m_pFonts->CreateFreeTypeFont(GUIString("HT16"), 16.0f, GUIString("DejaVuSans.ttf"));
    ASSERT_NE(font, nullptr);
    // Odd widths, so that rows of a 4-byte alignment would skew.
    for (const int code : {int('g'), int('W'), 0xE9, int('a')})
    {
        SCOPED_TRACE(code);
        const GUIFontGlyph* glyph = font->GetGlyphData(std::uint16_t(code));
        ASSERT_NE(glyph, nullptr);
        const GUIImage& image = *glyph->GetImage();
        Texture* page = image.GetImageset()->GetTexture();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getMipmaps(), 1u);
        const auto width = std::int32_t(image.GetWidth()), height = std::int32_t(image.GetHeight());
        ASSERT_LE(width, Size);
        ASSERT_LE(height, Size);
        const std::vector<std::uint8_t> expected =
            askFreeType(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf", 16.0f, {code}).glyphs.at(0).bitmap;
        ASSERT_EQ(expected.size(), std::size_t(width) * height);
        // The point-sampled image material reads the page's bytes exactly: black with the
        // coverage as alpha over white leaves 255 - coverage.
        const std::vector<std::uint8_t> exact = draw(image, GUIMaterial_CullNone, Color(1.0f, 1.0f, 1.0f, 1.0f));
        std::vector<std::uint8_t> coverage;
        for (const std::uint8_t value : exact)
            coverage.push_back(std::uint8_t(255 - value));
        EXPECT_EQ(coverage, expected);
        // The font material filters linearly (to a few steps on the software rasteriser) and
        // draws the glyph, not a solid box.
        const std::vector<std::uint8_t> filtered = draw(image, GUIMaterial_Font, Color(0.0f, 0.0f, 0.0f, 1.0f));
        int largest = 0;
        for (std::size_t i = 0; i < filtered.size(); ++i)
            largest = std::max(largest, std::abs(int(filtered[i]) - int(expected[i])));
        EXPECT_LE(largest, 12);
    }
}
}
