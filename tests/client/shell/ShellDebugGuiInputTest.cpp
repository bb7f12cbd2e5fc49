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
}
}
