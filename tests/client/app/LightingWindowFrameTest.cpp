/*
 * Draws the lighting window through a real GLES2Renderer and reads pixels back, which shows that
 * the debug UI reaches the frame buffer and stays inside its rectangle.
 */
#include "tests/engine/gles2/GLES2TestSupport.h"

#include "client/app/LightingWindow.h"
#include "engine/render/RendererConfig.h"
#include "platform/window/Desktop.h"

#include <imgui.h>

namespace
{
class NoFileDialog : public Platform::Desktop::FileDialog
{
public:
    // The empty name means a cancelled dialog.
    void ask(const Platform::Desktop::FileDialogRequest&, Answer answer) override { answer(std::string()); }
};

class LightingWindowFrameTest : public ZEPH::GLES2RendererTest
{
protected:
    static constexpr std::int32_t FrameWidth = 640;
    static constexpr std::int32_t FrameHeight = 560;

    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        // The base class has already made a renderer. It is replaced because the debug UI is asked
        // for in the configuration passed to initialize.
        releaseRenderer();
        m_pRenderer = ZEPH::Singleton<ZEPH::GLES2Renderer>::create();
        ZEPH::RendererConfig config;
        config.width = FrameWidth;
        config.height = FrameHeight;
        config.debugUI = true;
        ASSERT_TRUE(m_pRenderer->initialize(config));
    }
};

// One frame through the ES3 back end on headless Mesa: the window's 500 x 500 at (10, 10) from
// the top left is drawn, the rest keeps the clear colour.
TEST_F(LightingWindowFrameTest, DrawsItsRectangleAndNothingElse)
{
    ZEPH::GLES2DebugUI* ui = m_pRenderer->getDebugUI();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->isRunning());
    NoFileDialog dialog;
    QUADRON::LightingWindow window(dialog);
    m_pRenderer->clear({ZEPH::Color(0, 0, 0, 1), true}, true, false, false);
    ui->beginFrame(1.0f / 60.0f);
    window.showLightingWindow(nullptr);
    ui->endFrame();

    // Pixels count from the bottom left.
    const auto flipped = [](std::int32_t y) { return FrameHeight - 1 - y; };
    const std::vector<std::uint8_t> clear{0, 0, 0, 255};
    for (const auto& [x, y] : {std::pair{40, 40}, std::pair{250, 300}, std::pair{500, 500}})
        EXPECT_NE(pixelAt(x, flipped(y)), clear) << x << ", " << y;
    // One point beyond each edge of the window, which spans 10 to 510 both ways: above, left,
    // right and below.
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{5, 300}, std::pair{600, 300}, std::pair{300, 540}})
        EXPECT_EQ(pixelAt(x, flipped(y)), clear) << x << ", " << y;
    for (const std::string& text : loggedTexts())
        EXPECT_EQ(text.find("GLError"), std::string::npos) << text;
}
}
