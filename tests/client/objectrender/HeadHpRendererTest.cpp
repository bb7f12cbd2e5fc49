// Health bars: the bar text's figures and glyphs, the queue drawn far to near, and steep views
// refused.
#include "client/objectrender/HeadHpRenderer.h"

#include "ObjectRenderTestSupport.h"
#include "WorldTextFixtureFont.h"

#include "engine/scene/Camera.h"
#include "engine/tesspass/TessRenderables.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

using QUADRON::HeadHpRenderer;
using QUADRON::HpCharacterList;

// A fraction of a point still counts: 37.2 of 100 reads 38 in both forms. A maximum that is zero,
// negative or infinite gives no usable ratio, so the percentage falls back to 0%.
TEST(HeadHpRenderer, TheTextRoundsUpAndSurvivesABarWithoutMaximum)
{
    struct Case
    {
        float current;
        float max;
        std::int32_t type;
        const char* text;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // The extreme rows pin the conversion to a 32-bit integer: figures beyond its range stop at
    // 2147483647 or -2147483648, and a NaN reads 0. -0.5 rounds up to 0, not down to -1. Type 7 is
    // none of the named types and gives an empty text, just as NoText does.
    const Case cases[] = {
        {37.2f, 100.0f, HeadHpRenderer::Values, "38/100"},
        {37.2f, 100.0f, HeadHpRenderer::Percentage, "38%"},
        {-0.5f, 20.0f, HeadHpRenderer::Values, "0/20"},
        {5.0f, 0.0f, HeadHpRenderer::Percentage, "0%"},
        {5.0f, -3.0f, HeadHpRenderer::Percentage, "0%"},
        {5.0f, infinity, HeadHpRenderer::Percentage, "0%"},
        {FLT_MAX, 1.0f, HeadHpRenderer::Percentage, "2147483647%"},
        {infinity, -infinity, HeadHpRenderer::Values, "2147483647/-2147483648"},
        {std::nanf(""), 10.0f, HeadHpRenderer::Values, "0/10"},
        {1.0f, 2.0f, HeadHpRenderer::NoText, ""},
        {1.0f, 2.0f, 7, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HeadHpRenderer::hpText(c.current, c.max, c.type), c.text);
    }
}

TEST(HeadHpRenderer, TheTextGlyphsAreCentredBelowTheBarMiddle)
{
    WorldTextFixtureFont font;
    // The list starts with four records, so a size of 3 afterwards shows that building replaces
    // the old content and does not append to it.
    HpCharacterList glyphs(4);
    HeadHpRenderer::buildHpText(37.2f, 100.0f, HeadHpRenderer::Percentage, 0xFF00FF00u, glyphs, font);
    ASSERT_EQ(glyphs.size(), 3u);
    // 0.2 over the font height of 20, so one font unit is 0.01 in the world.
    const float scale = 0.2f / 20.0f;
    // The whole advance has to be known before any glyph can be checked, because each x is moved
    // left by half of it.
    float advance = 0.0f;
    for (char c : std::string("38%"))
        advance += scale * WorldTextFixtureFont::metricsOf(std::uint16_t(c)).advance;
    float pen = 0.0f;
    for (std::size_t i = 0; i < 3; ++i)
    {
        const WorldTextFixtureFont::Metrics m = WorldTextFixtureFont::metricsOf(std::uint16_t("38%"[i]));
        SCOPED_TRACE(i);
        EXPECT_NEAR(glyphs[i].width, m.width * scale, 1e-6f);
        EXPECT_NEAR(glyphs[i].height, m.height * scale, 1e-6f);
        EXPECT_NEAR(glyphs[i].x, pen + m.offsetX * scale - advance * 0.5f, 1e-6f);
        // y is the quad's lower edge. Adding the height back puts the upper edge at -0.05 less the
        // scaled offsetY, so the text hangs under the bar's middle.
        EXPECT_NEAR(glyphs[i].y, -m.height * scale - m.offsetY * scale - 0.05f, 1e-6f);
        EXPECT_EQ(glyphs[i].color, 0xFF00FF00u);
        EXPECT_FLOAT_EQ(glyphs[i].uv[0], m.uv.left);
        EXPECT_FLOAT_EQ(glyphs[i].uv[3], m.uv.bottom);
        pen += scale * m.advance;
    }
    // The list still holds the three glyphs from above, so this also shows that NoText clears a
    // filled list.
    HeadHpRenderer::buildHpText(1.0f, 2.0f, HeadHpRenderer::NoText, 0u, glyphs, font);
    EXPECT_TRUE(glyphs.empty());
}

namespace
{
class HeadHpDrawTest : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        ObjectRenderTest::SetUp();
        camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    }
    void TearDown() override
    {
        // The queue is static and outlives a test. Rendering empties it, and has to happen before
        // the base fixture goes, since the bars are drawn through its manager.
        HeadHpRenderer::renderHeadHps();
        ObjectRenderTest::TearDown();
    }

    // The z of the nth bar quad's first vertex.
    float quadDepth(std::uint16_t quad)
    {
        // A quad takes 64 bytes: four vertices of 16, each with 12 bytes of position followed by 4
        // of colour.
        float position[3];
        std::memcpy(position, manager->getWidgetRenderable(2, 1)->quads + quad * 64, 12);
        return position[2];
    }

    ZEPH::Camera camera{0, false};
    HpCharacterList glyphs;
};
}

TEST_F(HeadHpDrawTest, BarsAreDrawnFarthestFirstAsBackgroundThenFill)
{
    WorldTextFixtureFont font;
    HeadHpRenderer::buildHpText(3.0f, 4.0f, HeadHpRenderer::Values, 0xFFFFFFFFu, glyphs, font);
    // The near bar is added first on purpose: only sorting can bring the far one to the front.
    HeadHpRenderer::addHeadHp(0.5f, 0x000000FFu, ZEPH::Vector3(0.0f, 0.0f, 5.0f), 1.0f, 0.2f, glyphs, false, camera);
    HeadHpRenderer::addHeadHp(1.5f, 0x0000FF00u, ZEPH::Vector3(0.0f, 0.0f, 20.0f), 1.0f, 0.2f, glyphs, false, camera);
    ASSERT_EQ(HeadHpRenderer::queue().size(), 2u);
    // The ratio of 1.5 is limited to 1 on entry. The far bar is still at the back here, so the
    // sorting belongs to renderHeadHps.
    EXPECT_EQ(HeadHpRenderer::queue().back().ratio, 1.0f);
    HeadHpRenderer::renderHeadHps();
    EXPECT_TRUE(HeadHpRenderer::queue().empty());

    ZEPH::WidgetRenderable* widget = manager->getWidgetRenderable(2, 1);
    ASSERT_EQ(widget->quadCount, 4u);
    // Quads 0 and 1 are the far bar, 2 and 3 the near one. Each lies 0.072 nearer to the camera
    // than its anchor, here at 19.928 and 4.928.
    EXPECT_NEAR(quadDepth(0), 20.0f - 0.072f, 1e-5f);
    EXPECT_NEAR(quadDepth(2), 5.0f - 0.072f, 1e-5f);
    std::uint32_t colours[4];
    for (int quad = 0; quad < 4; ++quad)
        std::memcpy(&colours[quad], widget->quads + quad * 64 + 12, 4);
    // The background has a fixed dark grey, while the fill takes the bar's colour with its alpha
    // forced to FF: 0x0000FF00 becomes 0xFF00FF00.
    EXPECT_EQ(colours[0], 0xFF333333u);
    EXPECT_EQ(colours[1], 0xFF00FF00u);
    EXPECT_EQ(colours[3], 0xFF0000FFu);
    // The fill of the full bar reaches its inset right edge: (1 - 0.5) x (1 - 0.05), turned to -x.
    float fillRight[3];
    std::memcpy(fillRight, widget->quads + 64, 12);
    EXPECT_NEAR(fillRight[0], -0.475f, 1e-5f);
    EXPECT_EQ(manager->getFontRenderable(nullptr, 1)->quadCount, 2 * glyphs.size());
}

TEST_F(HeadHpDrawTest, ASteepViewOrAnEmptyBarQueuesNothing)
{
    // The bar is 10 below the camera and only 0.1 to the side, so the line to it is almost
    // vertical although the camera itself looks level. The next two calls stand at a good angle
    // and fail on one zero dimension each.
    HeadHpRenderer::addHeadHp(0.5f, 0u, ZEPH::Vector3(0.1f, -10.0f, 0.0f), 1.0f, 0.2f, glyphs, true, camera);
    HeadHpRenderer::addHeadHp(0.5f, 0u, ZEPH::Vector3(0.0f, 0.0f, 5.0f), 0.0f, 0.2f, glyphs, true, camera);
    HeadHpRenderer::addHeadHp(0.5f, 0u, ZEPH::Vector3(0.0f, 0.0f, 5.0f), 1.0f, 0.0f, glyphs, true, camera);
    EXPECT_TRUE(HeadHpRenderer::queue().empty());
}
