#include "GLES2TestSupport.h"

#include "engine/render/RendererConfig.h"

#include <imgui.h>

namespace ZEPH
{
TEST_F(GLES2RendererTest, DebugUIDrawsHeadlessWhenAsked)
{
    m_pRenderer->destroy();
    m_pRenderer->releaseInstance();
    m_pRenderer = Singleton<GLES2Renderer>::create();
    RendererConfig config;
    config.width = Width;
    config.height = Height;
    config.debugUI = true;
    ASSERT_TRUE(m_pRenderer->initialize(config));
    GLES2DebugUI* ui = m_pRenderer->getDebugUI();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->isRunning());
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, static_cast<float>(Width));

    m_pRenderer->clear({Color(0, 0, 0, 1), true}, true, false, false);
    ui->beginFrame(1.0f / 60.0f);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(Width), static_cast<float>(Height)));
    ImGui::Begin("Frame");
    ImGui::Text("debug");
    ImGui::End();
    ui->endFrame();
    // The window's background now covers the top left corner.
    const std::vector<std::uint8_t> corner = pixelAt(2, Height - 2);
    EXPECT_NE(corner, (std::vector<std::uint8_t>{0, 0, 0, 255}));
    for (const std::string& text : loggedTexts())
        EXPECT_EQ(text.find("GLError"), std::string::npos) << text;
}
}
