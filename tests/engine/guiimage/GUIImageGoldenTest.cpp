// A nine-patch image and a filled polygon drawn through the GUI render manager, against the
// pictures gui_image_golden_model.py computes.
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIRenderIrregular.h"
#include "engine/guiimage/ImageQuadRender.h"
#include "engine/render/RenderStatistics.h"
#include "engine/render/ShaderProgram.h"
#include "tests/engine/guiimage/GUIImageWindowDouble.h"
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/GoldenImageCompare.h"

#include <cmath>
#include <string>

namespace ZEPH
{
namespace
{
// These are whole bytes over 255, so an 8-bit target stores exactly 64, 128, 192 and the untouched
// area can match the model without rounding.
const Color kGoldenBackground(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f);
// The inset both places the colour borders in the texels and sets the nine-patch borders in the
// draw call, so the two must stay equal. It leaves a middle of 16 - 2 * 4 = 8 texels a side.
constexpr int kInset = 4;

// The model's 16 x 16 image: plain corner and edge cells, a ramp in the middle.
std::vector<std::uint8_t> ninePatchTexels()
{
    // Four bytes a texel, red, green, blue, alpha, row by row: 1024 bytes in all.
    std::vector<std::uint8_t> bytes;
    for (int j = 0; j < 16; ++j)
    {
        for (int i = 0; i < 16; ++i)
        {
            const bool middleColumn = i >= kInset && i < 16 - kInset;
            const bool middleRow = j >= kInset && j < 16 - kInset;
            // In the middle i and j run from 4 to 11, so the ramp goes from 40 to 40 + 7 * 25 =
            // 215 and stays within a byte. Red follows the column and green the row, which makes a
            // swapped or mirrored axis visible.
            if (middleColumn && middleRow)
                bytes.insert(bytes.end(), {std::uint8_t(40 + (i - kInset) * 25), std::uint8_t(40 + (j - kInset) * 25),
                                           200, 255});
            else if (!middleColumn && !middleRow)
                bytes.insert(bytes.end(), {200, 40, 40, 255});
            else
                bytes.insert(bytes.end(), {40, 200, 40, 255});
        }
    }
    return bytes;
}
}

class GUIImageGoldenTest : public GUIRenderTest
{
protected:
    static constexpr std::int32_t Screen = 256;

    std::int32_t screenSize() const override { return Screen; }
    void SetUp() override
    {
        LogCapture::install();
        // The irregular renderer is put in place before the base SetUp runs. TearDown undoes it
        // before the base TearDown, because the factory is static and would otherwise outlive this
        // fixture.
        GUIRenderIrregular::installInRenderManager();
        GUIRenderTest::SetUp();
    }
    void TearDown() override
    {
        Singleton<GUIRenderIrregular>::destroy();
        GUIRenderManager::SetIrregularRendererFactory(nullptr);
        GUIRenderTest::TearDown();
    }

    ::testing::AssertionResult drawnAsModel(const std::string& name, std::uint32_t edgePixels)
    {
        // The golden is read as a PNG, while the drawn picture has its own path as a PPM. The
        // target is read back here, so the queue must have been rendered before this call.
        return TestSupport::matchesGolden(std::string(PELORIN_GUI_IMAGE_GOLDENS) + "/" + name + ".png",
                                          std::string(PELORIN_GUI_IMAGE_DRAWN) + "/" + name + ".ppm", readTarget(),
                                          Screen, Screen, "2%", edgePixels);
    }
};

TEST_F(GUIImageGoldenTest, ANinePatchStretchedTo200By60DrawsAsItsModel)
{
    // GTEST_FAIL returns from the test, so a missing renderer counts as a failure and nothing
    // below runs without one.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::string file = R"({"meta":{"image":"np.png","size":{"w":16,"h":16}},"frames":{"np":{"frame":{"w":16,"h":16}}}})";
    GUIImageset set("ninepatch", false);
    set.readFileData(file.data(), file.size());
    // The file data names np.png, but the set was never loaded, so the texels built here stand in
    // for that picture.
    set.ReplaceTexture(texture(16, 16, ninePatchTexels()));
    GUIImageWindowDouble window;
    window.material = material(GUIMaterial_CullBack);

    ImageBufferList quads;
    // The rectangle is 200 by 60 and centred: 28 + 200 + 28 and 98 + 60 + 98 both make 256. With
    // 4-pixel borders the middle patch is 192 by 52, so its 8 texels are stretched 24 times
    // across.
    set.GetImage("np")->DrawStretchImage(quads, Rect(28, 98, 228, 158), 0xFFFFFFFFu, 0, 0, 0, nullptr,
                                         {kInset, kInset, kInset, kInset}, 0, MWT_NONE);
    ASSERT_EQ(quads.size(), 9u);
    beginTarget(kGoldenBackground);
    renderImageQuads(quads, window, true);
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(drawnAsModel("ninepatch", 0));
}

TEST_F(GUIImageGoldenTest, TheIrregularMaterialBlendsOverWithTheIrregularProgram)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const Ref<Material>& material = GUIRenderIrregular::Instance()->GetMaterial();
    ASSERT_NE(material->getShaderProgram(), nullptr);
    EXPECT_EQ(material->getShaderProgram()->getName(), "Irregular");
    ASSERT_NE(material->getBlendState(), nullptr);
    const BlendState::BlendDesc blend = material->getBlendState()->getDesc();
    // With additive blending the colour is source * a + target * (1 - a), and the alpha is a * (1
    // - target alpha) + target alpha. Alpha 0.75 over an opaque target gives 0.75 * 0 + 1 = 1, so
    // the target stays opaque.
    EXPECT_TRUE(blend.blendEnable);
    EXPECT_EQ(blend.srcBlend, BlendState::BF_SRC_ALPHA);
    EXPECT_EQ(blend.dstBlend, BlendState::BF_INV_SRC_ALPHA);
    EXPECT_EQ(blend.srcAlphaBlend, BlendState::BF_INV_DST_ALPHA);
    EXPECT_EQ(blend.dstAlphaBlend, BlendState::BF_ONE);
    EXPECT_EQ(material->getShaderParams().size(), 1u);
}

TEST_F(GUIImageGoldenTest, AFilledPentagonDrawsAsItsModel)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIRenderIrregular* irregular = GUIRenderIrregular::Instance();
    ASSERT_NE(irregular, nullptr);
    IrregularTriangleStore::Points points;
    for (int k = 0; k < 5; ++k)
    {
        // Starting at -90 degrees puts the first corner at (128, 68), straight above the centre
        // because y grows downwards. Steps of 72 degrees then go clockwise on the screen.
        const float angle = float(-90 + 72 * k) * 3.14159265f / 180.0f;
        points.emplace_back(128 + 60 * std::cos(angle), 128 + 60 * std::sin(angle), 0.0f);
    }
    beginTarget(kGoldenBackground);
    irregular->AddTriangleToBuffer(Vector3(128, 128, 0), Color(1.0f, 0.5f, 0.0f, 0.75f), points);
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(drawnAsModel("pentagon", 0));

    // Three polygons of a frame go in one draw call.
    RenderStatistics& statistics = RenderStatistics::get();
    // The counters keep running across draws, so the values before the second frame are kept and
    // only differences are compared.
    const std::uint32_t drawCalls = statistics.drawCalls;
    const std::uint32_t triangles = statistics.triangleNum;
    beginTarget(kGoldenBackground);
    for (int i = 0; i < 3; ++i)
        irregular->AddTriangleToBuffer(Vector3(128, 128, 0), Color(1, 1, 1, 1), points);
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_EQ(statistics.drawCalls - drawCalls, 1u);
    // Each pentagon is a fan around the given centre, one triangle for each side: 3 * 5 = 15. A
    // fan from one of its corners would give 3 * 3 = 9.
    EXPECT_EQ(statistics.triangleNum - triangles, 15u);
}
}
