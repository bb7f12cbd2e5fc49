// Speech bubbles, a head text and health bars in DejaVu Sans through the FreeType glyph atlas,
// drawn by the tess manager's widget, standard and font passes on the surfaceless frame buffer,
// against their golden pictures. The pictures drawn stay in the build folder for a look.
#include "client/objectrender/HeadHpRenderer.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/MessageCharacters.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "tests/engine/guifont/GUIFontGLES2Fixture.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/config/GlobalProperty.h"
#include "engine/guifont/GUIFont.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/WidgetRenderQueue.h"
#include "engine/texture/Texture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace ZEPH
{
namespace
{
constexpr std::int32_t Screen = 160;

class WorldTextGoldenTest : public GUIFontGLES2Fixture
{
protected:
    std::int32_t screenSize() const override { return Screen; }

    void SetUp() override
    {
        GUIFontGLES2Fixture::SetUp();
        if (m_pRenderer == nullptr)
            return;
        std::ifstream file(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        m_pFonts->SetFontFileData("DejaVuSans.ttf", String(bytes.data(), bytes.size()));
        m_pFont = m_pFonts->CreateFreeTypeFont(GUIString("HT24"), 24.0f, GUIString("DejaVuSans.ttf"));
        Singleton<GlobalProperty>::replace(true);
        m_pTess = Singleton<TessManager>::create();
        m_pTess->initRenderQueues();
        m_pManager = Singleton<QUADRON::ObjectRenderManager>::replace();
        Camera& camera = *Camera::getActiveCamera();
        camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
        camera.setDirection(Vector3(0.0f, 0.0f, 1.0f));
        camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
        camera.setFov(0.5f);
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.setWidth(Screen);
        camera.setHeight(Screen);
        camera.setAspectRatio(1.0f);
        camera.update();
        m_pManager->beginRender();
    }
    void TearDown() override
    {
        QUADRON::HeadHpRenderer::renderHeadHps();
        Singleton<QUADRON::ObjectRenderManager>::destroy();
        Singleton<TessManager>::destroy();
        Singleton<GlobalProperty>::destroy();
        GUIFontGLES2Fixture::TearDown();
    }

    Camera& camera() { return *Camera::getActiveCamera(); }

    // The frame's renderables through the passes that draw them, onto a grey-blue background.
    std::vector<std::uint8_t> drawFrame()
    {
        m_pManager->endRender();
        beginTarget(Color(0.25f, 0.35f, 0.5f, 1.0f));
        TessManager::RenderQueues& queues = m_pTess->getRenderQueues();
        queues.widget->render(0, nullptr);
        for (StandardRenderQueue* queue : queues.standard)
            if (queue != nullptr)
                queue->render(0, nullptr);
        for (FontRenderQueue* queue : queues.font)
            if (queue != nullptr)
                queue->render(0, nullptr);
        std::vector<std::uint8_t> rgb = readTarget();
        queues.widget->clearRenderables();
        for (StandardRenderQueue* queue : queues.standard)
            if (queue != nullptr)
                queue->clearRenderables();
        for (FontRenderQueue* queue : queues.font)
            if (queue != nullptr)
                queue->clearRenderables();
        m_pManager->beginRender();
        return rgb;
    }

    ::testing::AssertionResult matches(const std::string& name, const std::vector<std::uint8_t>& rgb)
    {
        return TestSupport::matchesGolden(std::string(PELORIN_WORLD_TEXT_GOLDENS) + "/" + name + ".png",
                                          std::string(PELORIN_WORLD_TEXT_DRAWN) + "/" + name + ".ppm", rgb, Screen,
                                          Screen, "3%", 20);
    }

    GUIFont* m_pFont = nullptr;
    TessManager* m_pTess = nullptr;
    QUADRON::ObjectRenderManager* m_pManager = nullptr;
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
    // A yellow diamond on orange, 24 pixels square.
    std::vector<std::uint8_t> star(24 * 24 * 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const bool inside = std::abs(x * 2 - 23) + std::abs(y * 2 - 23) <= 24;
            const std::uint8_t pixel[4] = {255, std::uint8_t(inside ? 230 : 110), std::uint8_t(inside ? 40 : 0), 255};
            std::memcpy(&star[(y * 24 + x) * 4], pixel, 4);
        }
    Texture* picture = texture(24, 24, star);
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
