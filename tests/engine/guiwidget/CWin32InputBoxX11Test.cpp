// The input dialog on a real X server (Xvfb, SDL's X11 driver), where the window's title is an X
// property written in one request.
#include "engine/guiwidget/CWin32InputBox.h"
#include "platform/window/GameWindow.h"
#include "tests/support/X11Video.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using ZEPH::CWin32InputBox;

// A script's title or prompt of any length: one larger than the X server takes in a request
// (16 MiB) was an X error whose handler ended the process.
TEST(CWin32InputBoxX11, AScriptsHugeTitleAndPromptAreCutInTheWindowsTitle)
{
    TestSupport::X11Video video;
    ASSERT_TRUE(video.start());
    {
        Platform::GameWindow window;
        ASSERT_TRUE(window.create("game", 320, 240, false));
        SDL_Event enter{};
        enter.type = SDL_KEYDOWN;
        enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
        enter.key.keysym.sym = SDLK_RETURN;
        ASSERT_EQ(SDL_PushEvent(&enter), 1);
        const std::string huge(20u << 20, 't');
        char buffer[8] = "kept";
        EXPECT_EQ(CWin32InputBox::InputBox(huge.c_str(), huge.c_str(), buffer, sizeof(buffer), false, window.handle()),
                  CWin32InputBox::IDOK);
        EXPECT_STREQ(buffer, "kept");
        EXPECT_STREQ(SDL_GetWindowTitle(window.handle()), "game") << "the window's own title comes back";
    }
}
}
