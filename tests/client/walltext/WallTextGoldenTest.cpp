// A wall text with a colour run, an outlined line and a picture, laid out in DejaVu Sans and
// drawn on the surfaceless frame buffer, against its golden picture.
#include "client/walltext/WallTextRenderer.h"
#include "tests/client/objectrender/WorldTextGoldenFixture.h"

#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
class WallTextGoldenTest : public WorldTextGoldenFixture
{
protected:
    WallTextGoldenTest() : WorldTextGoldenFixture(PELORIN_WALL_TEXT_GOLDENS, PELORIN_WALL_TEXT_DRAWN) {}
};
}

TEST_F(WallTextGoldenTest, AColourRunAnOutlineAndAPictureStandOnTheAnchor)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ASSERT_NE(m_pFont, nullptr);
    Texture* picture = texture(24, 24, diamondPixels(24));
    ASSERT_TRUE(picture->isLoaded());
    QUADRON::WallTextRenderer texts;
    texts.setFontFinder([this](const String&) { return m_pFont; });
    texts.setPictureFinder([picture](const String&) { return picture; });
    // A red word beside the picture, then a white line in its dark outline; the block stands on
    // its anchor below the screen's centre, its face to the camera.
    texts.addWallText(String("[C=FFFF3030]Hot[P=star]\n[B=1]Cold"), Vector3(0.0f, -0.3f, 2.5f), 0.0f, 0.0f,
                      false, -1, 1.0f, String("HT24"), 0.0f);
    texts.render(16, &camera(), 0);
    EXPECT_TRUE(matches("wall-text", drawFrame()));
}
}
