// The main window on a real X server (Xvfb, SDL's X11 driver), read through Xlib as the desktop
// reads it.
#include "engine/memory/SanitizerPoisoning.h"
#include "platform/window/GameWindow.h"
#include "tests/support/X11Video.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace Platform
{
namespace
{
// Whether the window says to the desktop that it takes drops (the XdndAware property).
::testing::AssertionResult offersDrops(const NativeWindow& window)
{
    Display* desktop = XOpenDisplay(nullptr);
    if (desktop == nullptr)
        return ::testing::AssertionFailure() << "no X connection";
    const Atom xdndAware = XInternAtom(desktop, "XdndAware", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    const int read = XGetWindowProperty(desktop, static_cast<Window>(window.x11Window), xdndAware, 0, 1, False,
                                        AnyPropertyType, &type, &format, &items, &left, &value);
    if (value != nullptr)
        XFree(value);
    XCloseDisplay(desktop);
    if (read != Success)
        return ::testing::AssertionFailure() << "the property cannot be read";
    if (type == 0)
        return ::testing::AssertionFailure() << "the window takes no drops";
    return ::testing::AssertionSuccess() << "the window takes drops";
}
}

// A file or text dragged onto the window is refused by the desktop: the window does not say it
// takes drops, and SDL makes no drop event, whose file nobody would free.
TEST(GameWindowX11, TheWindowTakesNoDrops)
{
    TestSupport::X11Video video;
    ASSERT_TRUE(video.start());
    GameWindow window;
    ASSERT_TRUE(window.create("drops", 320, 240, false));
    EXPECT_FALSE(offersDrops(window.record()));
    for (const Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE})
        EXPECT_EQ(SDL_EventState(type, SDL_QUERY), SDL_DISABLE) << type;
}
}
