/*
 * Checks the record of a missing window and of one made under SDL's offscreen driver, whose client
 * size must be the size it was created with.
 */
#include "platform/window/NativeWindow.h"

#include <gtest/gtest.h>

namespace Platform
{
TEST(NativeWindow, NoWindowGivesAnEmptyRecord)
{
    const NativeWindow none = NativeWindow::fromSdlWindow(nullptr);
    EXPECT_FALSE(none.exists());
    EXPECT_EQ(none.sdlWindow, nullptr);
    // Starts at 5 to show that a failed call still sets both sizes to 0.
    std::int32_t width = 5;
    std::int32_t height = 5;
    EXPECT_FALSE(none.getClientSize(width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
}

#include "platform/window/GameWindow.h"

#include <cstdlib>

namespace Platform
{
TEST(NativeWindow, AnOffscreenWindowIsSurfaceless)
{
    // SDL picks its driver when video starts, so this must come first.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(GameWindow::startVideo());
    EXPECT_TRUE(GameWindow::isOffscreen());
    {
        // The inner scope ends the window before stopVideo.
        GameWindow window;
        ASSERT_TRUE(window.create("offscreen", 640, 480, false));
        const NativeWindow record = window.record();
        EXPECT_EQ(record.sdlWindow, window.handle());
        EXPECT_TRUE(record.isSurfaceless());
        std::int32_t width = 0;
        std::int32_t height = 0;
        EXPECT_TRUE(record.getClientSize(width, height));
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
    }
    GameWindow::stopVideo();
    unsetenv("SDL_VIDEODRIVER");
}
}
