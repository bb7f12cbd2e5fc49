// The delayed flush on a renderer: it draws, one delayed flush later, the picture the immediate
// flush draws of the same records.
#include "GUIRenderTestSupport.h"

#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
class GUIDelayedRenderTest : public GUIRenderTest
{
protected:
    std::int32_t screenSize() const override { return 64; }

    // Overlapping half-transparent quads of three textures, and apart from them a row that
    // alternates two textures, which the delayed batching merges into two draws.
    void queueFrame()
    {
        const ColourRect half(Color(1.0f, 1.0f, 1.0f, 0.5f));
        quad(Rect(0, 0, 30, 30), half, m_red, material(GUIMaterial_CullBack));
        quad(Rect(10, 10, 40, 40), half, m_green, material(GUIMaterial_CullBack));
        quad(Rect(20, 20, 50, 50), half, m_blue, material(GUIMaterial_CullBack));
        quad(Rect(5, 5, 15, 45), half, m_red, material(GUIMaterial_CullBack));
        for (int i = 0; i < 6; ++i)
            quad(Rect(static_cast<float>(i * 10), 54, static_cast<float>(i * 10 + 8), 62), half,
                 i % 2 == 0 ? m_green : m_blue, material(GUIMaterial_CullBack));
    }

    std::vector<std::uint8_t> drawn(std::int32_t mode)
    {
        beginTarget(Color(0.0f, 0.0f, 0.0f, 1.0f));
        gui().Render(mode);
        return readTarget();
    }

    Texture* m_red = nullptr;
    Texture* m_green = nullptr;
    Texture* m_blue = nullptr;
};
}

TEST_F(GUIDelayedRenderTest, EachDelayedFlushDrawsTheRecordsOfTheOneBefore)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_red = plainTexture(255, 0, 0, 255);
    m_green = plainTexture(0, 255, 0, 255);
    m_blue = plainTexture(0, 0, 255, 255);
    const std::vector<std::uint8_t> blank = drawn(GUIRenderManager::Render_Immediate);
    queueFrame();
    const std::vector<std::uint8_t> immediate = drawn(GUIRenderManager::Render_Immediate);
    ASSERT_NE(immediate, blank);

    // The first flush's records are dropped; the second draws the empty batching of the first.
    queueFrame();
    EXPECT_EQ(drawn(GUIRenderManager::Render_Delayed), blank);
    queueFrame();
    EXPECT_EQ(drawn(GUIRenderManager::Render_Delayed), blank);
    // What this flush queues waits for the next one.
    quad(Rect(0, 0, 64, 64), ColourRect(Color(1.0f, 1.0f, 1.0f, 1.0f)), m_red, material(GUIMaterial_CullBack));
    EXPECT_EQ(drawn(GUIRenderManager::Render_Delayed), immediate);
    EXPECT_TRUE(gui().GetFrontList().records.empty());
}
}
