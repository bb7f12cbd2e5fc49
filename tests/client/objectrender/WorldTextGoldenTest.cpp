// Speech bubbles, a head text and health bars in DejaVu Sans through the FreeType glyph atlas,
// drawn by the tess manager's widget, standard and font passes on the surfaceless frame buffer,
// against their golden pictures. The pictures drawn stay in the build folder for a look.
#include "client/objectrender/HeadHpRenderer.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/MessageCharacters.h"
#include "tests/client/objectrender/WorldTextGoldenFixture.h"

#include "engine/texture/Texture.h"

#include <string>

namespace ZEPH
{
namespace
{
class WorldTextGoldenTest : public WorldTextGoldenFixture
{
protected:
    WorldTextGoldenTest() : WorldTextGoldenFixture(PELORIN_WORLD_TEXT_GOLDENS, PELORIN_WORLD_TEXT_DRAWN) {}
};
}

TEST_F(WorldTextGoldenTest, ABubbleWithAColourTagAndAnOutlineKeepsItsSizeToEightUnitsAndDoublesAtTwenty)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ASSERT_NE(m_pFont, nullptr);
    QUADRON::MessageCharacterList message;
    // Two lines of 20 characters: a red "Hi there", then "you" in white with its dark outline.
    QUADRON::buildMessageCharacters(String("[C=FFFF2020]Hi there[B=1][C=FFFFFFFF]you"), message, 20, *m_pFont);
    ASSERT_FALSE(message.empty());
    QUADRON::renderMessageCharacters(message, Vector3(0.0f, -0.9f, 8.0f), 3.0f, false, camera());
    EXPECT_TRUE(matches("bubble-8", drawFrame()));
    // From 20 units the bubble is twice as large: it covers the same share of the screen as it
    // would at 10 units without growing.
    QUADRON::renderMessageCharacters(message, Vector3(0.0f, -2.5f, 20.0f), 3.0f, false, camera());
    EXPECT_TRUE(matches("bubble-20", drawFrame()));
}

TEST_F(WorldTextGoldenTest, AHeadTextWithAGradientAndAPicture)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ASSERT_NE(m_pFont, nullptr);
    Texture* picture = texture(24, 24, diamondPixels(24));
    ASSERT_TRUE(picture->isLoaded());
    QUADRON::CharacterInfoList quads;
    String pendingText;
    String pendingFont;
    QUADRON::HeadTextRenderer::renderHeadText(String("[P=star]&$[FF0000FF-FFFF00FF-0000FFFF]$Rainbow$&\n[B=1]Name"),
                                              pendingText, pendingFont, quads, String("HT24"), 0.0f, *m_pFont,
                                              [&](const String&) { return picture; });
    ASSERT_TRUE(pendingText.empty());
    QUADRON::HeadTextRenderer::drawHeadText(quads, Vector3(0.0f, -0.3f, 6.0f), false, 1.0f, camera(), 0);
    EXPECT_TRUE(matches("head-text", drawFrame()));
}

TEST_F(WorldTextGoldenTest, TwoBarsWithTheirTextFarthestFirst)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ASSERT_NE(m_pFont, nullptr);
    QUADRON::HpCharacterList near;
    QUADRON::HpCharacterList far;
    QUADRON::HeadHpRenderer::buildHpText(37.2f, 100.0f, QUADRON::HeadHpRenderer::Values, 0xFFFFFFFFu, near,
                                         *m_pFont);
    QUADRON::HeadHpRenderer::buildHpText(5.0f, 20.0f, QUADRON::HeadHpRenderer::Percentage, 0xFFFFFFFFu, far,
                                         *m_pFont);
    // The near bar overlaps the far one's lower half and must stay in front.
    QUADRON::HeadHpRenderer::addHeadHp(0.372f, 0xFF20C020u, Vector3(0.0f, -0.2f, 5.0f), 1.2f, 0.25f, near, false,
                                       camera());
    QUADRON::HeadHpRenderer::addHeadHp(0.25f, 0xFF2020E0u, Vector3(0.0f, 0.15f, 6.0f), 1.2f, 0.25f, far, false,
                                       camera());
    QUADRON::HeadHpRenderer::renderHeadHps();
    EXPECT_TRUE(matches("bars", drawFrame()));
}
}
