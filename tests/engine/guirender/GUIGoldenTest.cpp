// Each GUI material family draws one quad into the target as gui_golden_model.py computes it,
// and the culling materials keep or drop a quad wound the other way.
#include "GUIRenderTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/rendercore/RenderTarget.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
// Queues quads through GUI materials, flushes them at once and judges the pixels read back from
// the target. A table row names its material, colours and background, and its name also picks the
// textures and the stored picture to compare with. Two further tests check behaviour without a
// stored picture: a glyph page with a single level against a mipmapped one, and culling by
// winding. In each pass the target is begun before the flush and read after it, since queuing a
// quad draws nothing yet.
const Color kGoldenBackground(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f);
const Color kOpaqueBlack(0.0f, 0.0f, 0.0f, 1.0f);
const Color kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ColourRect kNoBrightness(Color(0.0f, 0.0f, 0.0f, 0.0f));

// Red grows along a row, green from row to row and blue falls along a row, so all sixteen texels
// differ and a flipped or swapped axis changes the picture. Texel (3, 1) is 240, 80, 75, 255.
std::vector<std::uint8_t> texture4()
{
    std::vector<std::uint8_t> bytes;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {std::uint8_t(i * 80), std::uint8_t(j * 80), std::uint8_t(255 - i * 60), 255});
    return bytes;
}

// White texels whose alpha steps along the diagonals through 0, 85, 170 and 255. At (3, 2) the sum
// 5 wraps to 1, which gives 85.
std::vector<std::uint8_t> mask4()
{
    std::vector<std::uint8_t> bytes;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {255, 255, 255, std::uint8_t((i + j) % 4 * 85)});
    return bytes;
}

// One byte per texel, row by row. The pattern reads the same transposed or turned by half, but not
// when flipped along one axis.
const std::vector<std::uint8_t> kCoverage4 = {0, 64, 128, 255, 64, 128, 255, 128, 128, 255, 128, 64, 255, 128, 64, 0};

// The name does three jobs: it selects the textures, labels a failure and forms the file names of
// the golden and the drawn picture.
struct Family
{
    const char* name;
    std::int32_t material;
    Color clear;
    Rect area;
    ColourRect colours;
    ColourRect brightness;
};

// A new row needs a golden picture of its name, and a branch in textures() unless plain white
// suits it.
const Family kFamilies[] = {
    {"corners", GUIMaterial_CullNone, kOpaqueBlack, Rect(4, 4, 28, 28),
     ColourRect(Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 0.5f)), kNoBrightness},
    {"mask", GUIMaterial_Mask, kGoldenBackground, Rect(8, 8, 24, 24), ColourRect(kOpaqueWhite), ColourRect(Color(0.2f, 0, 0, 0))},
    {"greyed", GUIMaterial_CullNoneGray, kGoldenBackground, Rect(8, 8, 24, 24), ColourRect(kOpaqueWhite), kNoBrightness},
    {"stacking", GUIMaterial_CullNoneLineSampleStacking, kGoldenBackground, Rect(4, 4, 28, 28),
     ColourRect(Color(1, 1, 1, 1), Color(1, 1, 1, 0.5f), Color(1, 1, 1, 0.25f), Color(1, 1, 1, 0)), kNoBrightness},
    {"fade", GUIMaterial_CullNoneLineSampleFade, kGoldenBackground, Rect(4, 4, 28, 28),
     ColourRect(Color(1, 1, 1, 1), Color(1, 1, 1, 0.6f), Color(1, 1, 1, 0.3f), Color(1, 1, 1, 0.1f)), kNoBrightness},
    {"lightness", GUIMaterial_CullNoneLineSampleLightness, kGoldenBackground, Rect(4, 4, 28, 28),
     ColourRect(Color(1, 1, 1, 1), Color(1, 0.5f, 0.5f, 1), Color(0.5f, 1, 0.5f, 0.5f), Color(0.5f, 0.5f, 1, 0.75f)),
     ColourRect(Color(0.1f, 0.1f, 0.1f, 0))},
    {"font", GUIMaterial_Font, kGoldenBackground, Rect(8, 8, 24, 24),
     ColourRect(Color(1, 1, 0, 1), Color(1, 0, 1, 1), Color(0, 1, 1, 1), Color(1, 1, 1, 1)), kNoBrightness},
};
}

class GUIGoldenTest : public GUIRenderTest
{
protected:
    // The family's textures on units 0 and 1, as the model samples them.
    std::pair<Texture*, Texture*> textures(const std::string& family)
    {
        // The one family with a texture on unit 1; the others pass null there.
        if (family == "mask")
            return {texture(4, 4, texture4()), texture(4, 4, mask4())};
        if (family == "greyed")
            return {texture(4, 4, texture4()), nullptr};
        if (family == "stacking" || family == "lightness")
            return {plainTexture(200, 100, 50, 255), nullptr};
        if (family == "fade")
            return {plainTexture(100, 150, 200, 255), nullptr};
        // A glyph page has one level, which the font sampler, filtering between levels, must
        // still read (see SingleLevelGlyphPageDrawsAsTheMipmappedOne).
        if (family == "font")
            return {texture(4, 4, kCoverage4, true), nullptr};
        // Plain white leaves the vertex colours as the sole source of the picture, which is what
        // the corners row looks at.
        return {plainTexture(255, 255, 255, 255), nullptr};
    }
};

TEST_F(GUIGoldenTest, EachMaterialFamilyDrawsAsItsModel)
{
    // GTEST_FAIL returns from the test body, so a missing renderer is reported before anything
    // below uses it.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    for (const Family& family : kFamilies)
    {
        SCOPED_TRACE(family.name);
        const auto [texture0, texture1] = textures(family.name);
        beginTarget(family.clear);
        quad(family.area, family.colours, texture0, material(family.material), texture1, family.brightness);
        gui().Render(GUIRenderManager::Render_Immediate);
        const std::string name = family.name;
        EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_GOLDENS) + "/" + name + ".png",
                                               std::string(PELORIN_GUI_DRAWN) + "/" + name + ".ppm", readTarget(),
                                               Size, Size, "2%", 0));
    }
}

TEST_F(GUIGoldenTest, SingleLevelGlyphPageDrawsAsTheMipmappedOne)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::vector<std::vector<std::uint8_t>> drawn;
    // The single-level page comes second, so the target still holds its picture when the pixel
    // checks after the loop run.
    for (const bool mipmapped : {true, false})
    {
        beginTarget(kGoldenBackground);
        quad(Rect(8, 8, 24, 24), ColourRect(kOpaqueWhite), texture(4, 4, kCoverage4, true, mipmapped),
             material(GUIMaterial_Font));
        gui().Render(GUIRenderManager::Render_Immediate);
        drawn.push_back(readTarget());
    }
    // Equality alone would also hold if both pages failed alike, hence the pixel checks that
    // follow.
    EXPECT_EQ(drawn[0], drawn[1]);
    // An incomplete page samples as opaque black: the quad would be a solid box.
    EXPECT_FALSE(pixelIs(8, 8, {0, 0, 0}));
    // The quad covers columns 8 to 23, so this is its other corner in the same row.
    EXPECT_FALSE(pixelIs(23, 8, {0, 0, 0}));
}

TEST_F(GUIGoldenTest, OnlyTheCullNoneMaterialDrawsAQuadWoundTheOtherWay)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* white = plainTexture(255, 255, 255, 255);
    struct Case
    {
        std::int32_t material;
        bool reversed;
        bool shown;
    };
    // The two materials differ in the reversed rows alone: CullBack drops the quad there and
    // CullNone still shows it.
    const Case cases[] = {{GUIMaterial_CullBack, false, true},
                          {GUIMaterial_CullBack, true, false},
                          {GUIMaterial_CullNone, false, true},
                          {GUIMaterial_CullNone, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(material(c.material)->getName() + (c.reversed ? " reversed" : ""));
        beginTarget(kOpaqueBlack);
        quad(Rect(8, 8, 24, 24), ColourRect(Color(0, 1, 0, 1)), white, material(c.material), nullptr, kNoBrightness, c.reversed);
        gui().Render(GUIRenderManager::Render_Immediate);
        // A dropped quad leaves the black background, so the green channel alone tells the two
        // outcomes apart.
        EXPECT_TRUE(pixelIs(16, 16, {0, c.shown ? 255 : 0, 0}));
        // Outside the quad the background must survive, whichever way it is wound.
        EXPECT_TRUE(pixelIs(2, 2, {0, 0, 0}));
    }
}
}
