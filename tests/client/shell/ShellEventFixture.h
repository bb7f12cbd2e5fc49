#pragma once

#include "client/shell/ShellGameCalls.h"
#include "platform/window/GameWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Pelorin
{
// SDL under its offscreen driver (or the video startVideo starts) with one window, and the
// game-interface calls of the shell recorded as text lines instead of reaching a game.
class ShellEventFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual ::testing::AssertionResult startVideo();

    // One pass of the loop: every queued event, the touches, then the buttons matched to the
    // desktop's.
    void runPass();
    void push(const SDL_Event& event);
    void pushKey(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE, Uint8 repeat = 0);
    void pushButton(Uint8 button, bool down, Sint32 x, Sint32 y);
    void pushMotion(Sint32 x, Sint32 y);
    void pushWindowEvent(Uint8 event, Sint32 data1 = 0, Sint32 data2 = 0);
    void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y);

    std::vector<std::string> calls;
    // The buttons and keys down as the offscreen desktop knows them: what pushButton and pushKey
    // pushed, unless a test says otherwise.
    std::uint32_t desktopButtons = 0;
    std::set<SDL_Scancode> desktopKeys;
    // Whether the offscreen desktop's pointer is over the window.
    bool desktopPointerInWindow = true;
    std::vector<std::vector<std::int64_t>> touchIds;
    bool gameInited = true;
    Platform::GameWindow window;

private:
    ShellGameCalls m_saved;
    std::function<std::uint32_t()> m_savedDesktopButtons;
    std::function<bool()> m_savedDesktopHoldsNoKey;
    std::function<bool()> m_savedWindowHasPointer;
};
}
