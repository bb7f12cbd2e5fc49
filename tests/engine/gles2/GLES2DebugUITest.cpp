#include "GLES2TestSupport.h"

#include "engine/render/RendererConfig.h"
#include "platform/window/TextInputClaim.h"

#include <imgui.h>

#include <string>

namespace ZEPH
{
class GLES2DebugUITest : public GLES2RendererTest
{
protected:
    // The renderer made again with its developer GUI.
    GLES2DebugUI* restartWithDebugUI()
    {
        m_pRenderer->destroy();
        m_pRenderer->releaseInstance();
        m_pRenderer = Singleton<GLES2Renderer>::create();
        RendererConfig config;
        config.width = Width;
        config.height = Height;
        config.debugUI = true;
        return m_pRenderer->initialize(config) ? m_pRenderer->getDebugUI() : nullptr;
    }
};

TEST_F(GLES2DebugUITest, DebugUIDrawsHeadlessWhenAsked)
{
    GLES2DebugUI* ui = restartWithDebugUI();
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

// Text input is on while a field of the developer GUI is being typed into, and the text typed
// reaches it; off once no field is active, and when the GUI goes.
TEST_F(GLES2DebugUITest, DebugUIClaimsTextInputWhileAFieldIsActive)
{
    GLES2DebugUI* ui = restartWithDebugUI();
    ASSERT_NE(ui, nullptr);
    char name[16] = "";
    const auto frame = [&](bool field, bool focus) {
        ui->beginFrame(1.0f / 60.0f);
        ImGui::Begin("Fields");
        if (focus)
            ImGui::SetKeyboardFocusHere();
        if (field)
            ImGui::InputText("name", name, sizeof(name));
        ImGui::End();
        ui->endFrame();
    };
    frame(true, false);
    frame(true, false);
    EXPECT_FALSE(Platform::TextInputClaim::anyTaken()) << "a field shown is not one typed into";

    frame(true, true);
    for (int i = 0; i < 2; ++i)
        frame(true, false);
    EXPECT_TRUE(Platform::TextInputClaim::anyTaken());
    ui->addText("ab");
    frame(true, false);
    EXPECT_EQ(std::string(name), "ab");

    frame(false, false);
    frame(false, false);
    EXPECT_FALSE(Platform::TextInputClaim::anyTaken());

    frame(true, true);
    for (int i = 0; i < 2; ++i)
        frame(true, false);
    ASSERT_TRUE(Platform::TextInputClaim::anyTaken());
    ui->shutdown();
    EXPECT_FALSE(Platform::TextInputClaim::anyTaken());
}
}
