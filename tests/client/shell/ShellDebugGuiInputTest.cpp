#include "client/shell/ShellDebugGuiInput.h"

#include "engine/gles2/GLES2DebugUI.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>

namespace Pelorin
{
namespace
{
class ShellDebugGuiInputTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_ui.createContext(640, 480)); }
    void TearDown() override { m_ui.shutdown(); }

    static SDL_Event button(Uint32 type, Uint8 which, Sint32 x, Sint32 y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    ZEPH::GLES2DebugUI m_ui;
};

TEST_F(ShellDebugGuiInputTest, PointerButtonsWheelTextAndSizeReachTheGui)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 12;
    motion.motion.y = 34;
    feedDebugGui(m_ui, motion);
    EXPECT_EQ(ImGui::GetIO().MousePos.x, 12.0f);
    EXPECT_EQ(ImGui::GetIO().MousePos.y, 34.0f);

    // Each SDL button lands on the GUI's own number, at the place it was pressed.
    const struct
    {
        Uint8 sdl;
        int gui;
    } buttons[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (const auto& row : buttons)
    {
        feedDebugGui(m_ui, button(SDL_MOUSEBUTTONDOWN, row.sdl, 50, 60));
        EXPECT_TRUE(ImGui::GetIO().MouseDown[row.gui]) << row.gui;
        EXPECT_EQ(ImGui::GetIO().MousePos.x, 50.0f);
        feedDebugGui(m_ui, button(SDL_MOUSEBUTTONUP, row.sdl, 50, 60));
        EXPECT_FALSE(ImGui::GetIO().MouseDown[row.gui]) << row.gui;
    }
    // A side button is none of the three.
    feedDebugGui(m_ui, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1));
    for (int index = 0; index < 3; ++index)
        EXPECT_FALSE(ImGui::GetIO().MouseDown[index]) << index;

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    feedDebugGui(m_ui, wheel);
    EXPECT_EQ(ImGui::GetIO().MouseWheel, -2.0f);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "a");
    feedDebugGui(m_ui, text);
    ASSERT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 1);
    EXPECT_EQ(ImGui::GetIO().InputQueueCharacters[0], 'a');

    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1024;
    resized.window.data2 = 768;
    feedDebugGui(m_ui, resized);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 1024.0f);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 768.0f);
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

bool guiKeyDown(ZEPH::DebugUIKey key) { return ImGui::GetIO().KeysDown[static_cast<int>(key)]; }

// The editing keys reach the GUI as pressed and let go; the shortcuts' letters as the layout
// prints them (AZERTY's A is where QWERTY's Q is; a Cyrillic layout's keys by their place); the
// keypad's navigation keys with NumLock off.
TEST_F(ShellDebugGuiInputTest, KeysReachTheGuiAsItsOwn)
{
    using ZEPH::DebugUIKey;
    const struct
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        DebugUIKey key;
    } cases[] = {
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, DebugUIKey::Backspace},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, DebugUIKey::Enter},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, DebugUIKey::KeypadEnter},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, DebugUIKey::Tab},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, DebugUIKey::Left},
        {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, DebugUIKey::Home},
        {SDL_SCANCODE_END, SDLK_END, KMOD_NONE, DebugUIKey::End},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, DebugUIKey::Delete},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, DebugUIKey::Left},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, DebugUIKey::A},
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, DebugUIKey::A},
        {SDL_SCANCODE_C, 0x441, KMOD_LCTRL, DebugUIKey::C},
        {SDL_SCANCODE_V, SDLK_v, KMOD_RCTRL, DebugUIKey::V},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        feedDebugGui(m_ui, keyEvent(SDL_KEYDOWN, c.scancode, c.sym, c.mod));
        EXPECT_TRUE(guiKeyDown(c.key));
        EXPECT_EQ(ImGui::GetIO().KeyCtrl, (c.mod & KMOD_CTRL) != 0);
        feedDebugGui(m_ui, keyEvent(SDL_KEYUP, c.scancode, c.sym));
        EXPECT_FALSE(guiKeyDown(c.key));
        EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
    }
    // AZERTY's Q is no shortcut; the keypad's 4 with NumLock on is typed text only.
    feedDebugGui(m_ui, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL));
    feedDebugGui(m_ui, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM));
    EXPECT_FALSE(guiKeyDown(DebugUIKey::A));
    EXPECT_FALSE(guiKeyDown(DebugUIKey::Left));
}

// A key is let go as it was pressed, though NumLock changed meanwhile; the window losing the
// keyboard lets go of every key and modifier, whose releases go elsewhere.
TEST_F(ShellDebugGuiInputTest, KeysAreLetGoAsPressedAndWhenTheKeyboardGoes)
{
    using ZEPH::DebugUIKey;
    feedDebugGui(m_ui, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_4, SDLK_KP_4));
    feedDebugGui(m_ui, keyEvent(SDL_KEYUP, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM));
    EXPECT_FALSE(guiKeyDown(DebugUIKey::Left));

    feedDebugGui(m_ui, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LSHIFT | KMOD_LCTRL));
    ASSERT_TRUE(guiKeyDown(DebugUIKey::Backspace));
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    feedDebugGui(m_ui, focusLost);
    EXPECT_FALSE(guiKeyDown(DebugUIKey::Backspace));
    EXPECT_FALSE(ImGui::GetIO().KeyShift);
    EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
}
}
}
