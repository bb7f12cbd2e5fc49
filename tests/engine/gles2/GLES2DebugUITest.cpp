#include "GLES2TestSupport.h"

#include "engine/render/RendererConfig.h"
#include "platform/window/TextInputClaim.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include <cstddef>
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

    // One frame of a window holding one text field, given the keyboard's focus when asked.
    static void fieldFrame(GLES2DebugUI& ui, char* text, std::size_t size, bool focus = false)
    {
        ui.beginFrame(1.0f / 60.0f);
        ImGui::Begin("Fields");
        if (focus)
            ImGui::SetKeyboardFocusHere();
        ImGui::InputText("name", text, size);
        ImGui::End();
        ui.endFrame();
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

// A field of the developer GUI edits with its keys: Backspace, Home, End, the arrows and Delete;
// Ctrl+A and Ctrl+X cut through the desktop's clipboard, Ctrl+V pastes from it; Enter ends the
// typing, and with it the GUI's want of the keyboard.
TEST_F(GLES2DebugUITest, DebugUIFieldsEditWithTheirKeysAndTheClipboard)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    GLES2DebugUI* ui = restartWithDebugUI();
    ASSERT_NE(ui, nullptr);
    char name[32] = "";
    const auto frame = [&](bool focus = false) { fieldFrame(*ui, name, sizeof(name), focus); };
    const auto press = [&](DebugUIKey key, bool ctrl = false) {
        ui->setModifiers({ctrl, false, false, false});
        ui->addKey(key, true);
        frame();
        ui->addKey(key, false);
        ui->setModifiers({});
        frame();
    };
    frame(true);
    frame();
    ui->addText("hello");
    frame();
    ASSERT_EQ(std::string(name), "hello");
    EXPECT_TRUE(ui->wantsKeyboard());

    press(DebugUIKey::Backspace);
    EXPECT_EQ(std::string(name), "hell");
    press(DebugUIKey::Home);
    press(DebugUIKey::Delete);
    EXPECT_EQ(std::string(name), "ell");
    press(DebugUIKey::End);
    press(DebugUIKey::Left);
    press(DebugUIKey::Backspace);
    EXPECT_EQ(std::string(name), "el");

    press(DebugUIKey::A, true);
    press(DebugUIKey::X, true);
    EXPECT_EQ(std::string(name), "");
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "el");
    SDL_free(clipboard);
    ASSERT_EQ(SDL_SetClipboardText("ab"), 0);
    press(DebugUIKey::V, true);
    press(DebugUIKey::V, true);
    EXPECT_EQ(std::string(name), "abab");

    press(DebugUIKey::Enter);
    frame();
    EXPECT_FALSE(ui->wantsKeyboard());
    ui->shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The pointer over any window of the GUI is the GUI's, though no window said so (a popup, a
// collapsed window), and so is a press that began on one while it is held; elsewhere it is the
// game's.
TEST_F(GLES2DebugUITest, DebugUIHoldsThePointerOverAnyOfItsWindows)
{
    GLES2DebugUI* ui = restartWithDebugUI();
    ASSERT_NE(ui, nullptr);
    ui->setDisplaySize(640, 480);
    const auto frame = [&] {
        ui->beginFrame(1.0f / 60.0f);
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("Popup");
        ImGui::Text("over");
        ImGui::End();
        ui->endFrame();
    };
    const auto pointerAt = [&](float x, float y) {
        ui->addMousePosition(x, y);
        frame();
        frame();
        return ui->isPointerOverWindows();
    };
    EXPECT_TRUE(pointerAt(150, 150));
    EXPECT_FALSE(pointerAt(500, 400));

    EXPECT_TRUE(pointerAt(150, 150));
    ui->addMouseButton(0, true);
    frame();
    EXPECT_TRUE(pointerAt(500, 400)) << "a drag that began on the window";
    ui->addMouseButton(0, false);
    EXPECT_FALSE(pointerAt(500, 400));
}

// The GUI reads its input only at a frame start. A touchpad's tap-to-click sends the press and the
// release together: the button under it is clicked once, not lost and not twice.
TEST_F(GLES2DebugUITest, DebugUIClicksOnceForAPressAndReleaseBetweenFrames)
{
    GLES2DebugUI* ui = restartWithDebugUI();
    ASSERT_NE(ui, nullptr);
    ui->setDisplaySize(640, 480);
    int clicks = 0;
    ImVec2 centre;
    const auto frame = [&] {
        ui->beginFrame(1.0f / 60.0f);
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("Taps");
        if (ImGui::Button("tap", ImVec2(100, 40)))
            ++clicks;
        centre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                        (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
        ImGui::End();
        ui->endFrame();
    };
    frame();
    ui->addMousePosition(centre.x, centre.y);
    ui->addMouseButton(0, true);
    ui->addMouseButton(0, false);
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ImGui::GetIO().MouseDown[0]) << "up again after the frame that saw the press";
}

// A key tapped between two frames edits the field once; Ctrl+A tapped with Ctrl let go before the
// next frame selects all, whether Ctrl went down in an earlier frame or with the A.
TEST_F(GLES2DebugUITest, DebugUIFieldsSeeKeysTappedBetweenFrames)
{
    GLES2DebugUI* ui = restartWithDebugUI();
    ASSERT_NE(ui, nullptr);
    char name[32] = "";
    const auto frame = [&](bool focus = false) { fieldFrame(*ui, name, sizeof(name), focus); };
    const auto tap = [&](DebugUIKey key, bool ctrl) {
        if (ctrl)
            ui->setModifiers({true, false, false, false});
        ui->addKey(key, true);
        ui->addKey(key, false);
        ui->setModifiers({});
    };
    frame(true);
    frame();
    ui->addText("hello");
    frame();
    ASSERT_EQ(std::string(name), "hello");

    tap(DebugUIKey::Backspace, false);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(std::string(name), "hell");

    for (const bool ctrlSeenFirst : {true, false})
    {
        SCOPED_TRACE(ctrlSeenFirst ? "Ctrl down a frame before" : "Ctrl down with the A");
        if (ctrlSeenFirst)
        {
            ui->setModifiers({true, false, false, false});
            frame();
        }
        tap(DebugUIKey::A, true);
        frame();
        frame();
        ui->addText("x");
        frame();
        EXPECT_EQ(std::string(name), "x") << "all selected, then typed over";
        ui->addText("hell");
        frame();
    }
}
}
