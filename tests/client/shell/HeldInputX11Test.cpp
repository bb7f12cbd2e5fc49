// A button or a key held while another program takes the device, on a real X server (Xvfb, SDL's
// X11 driver): the presses and releases come from xdotool, the other program is a second X
// connection of the test's own.
#include "ShellEventFixture.h"

#include "client/shell/WndProc.h"
#include "engine/memory/SanitizerPoisoning.h"
#include "tests/support/X11Video.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <X11/Xlib.h>

namespace Pelorin
{
namespace
{
class HeldInputX11 : public ShellEventFixture
{
protected:
    ::testing::AssertionResult startVideo() override { return m_video.start(); }

    void SetUp() override
    {
        ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool (scripts/install-deps.sh)";
        ShellEventFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_other = XOpenDisplay(nullptr);
        ASSERT_NE(m_other, nullptr);
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window.handle(), &x, &y);
        xdotool("mousemove " + std::to_string(x + 400) + " " + std::to_string(y + 300));
        // Without a window manager the focus follows the pointer. SDL drops a click that comes
        // with the focus.
        ASSERT_TRUE(runPassesUntil([this] {
            return SDL_GetMouseFocus() == window.handle() && SDL_GetKeyboardFocus() == window.handle();
        }));
        runMorePasses();
    }
    void TearDown() override
    {
        if (m_other != nullptr)
            XCloseDisplay(m_other);
        ShellEventFixture::TearDown();
    }

    // The server takes in the made-up input once some client asks it something.
    void xdotool(const std::string& arguments)
    {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
        if (m_other != nullptr)
            XSync(m_other, False);
    }
    bool runPassesUntil(const std::function<bool()>& done)
    {
        for (int pass = 0; pass < 500; ++pass)
        {
            runPass();
            if (done())
                return true;
            SDL_Delay(10);
        }
        return false;
    }
    // Passes for a while more: what came once must not come again.
    void runMorePasses()
    {
        for (int pass = 0; pass < 20; ++pass)
        {
            runPass();
            SDL_Delay(10);
        }
    }
    // Passes for a while more, after which the game has had that many presses and releases of the
    // left button.
    void expectWholeClicks(std::ptrdiff_t clicks)
    {
        runMorePasses();
        EXPECT_EQ(callsStartingWith("mouse 1 "), clicks);
        EXPECT_EQ(callsStartingWith("mouse 2 "), clicks);
    }
    std::ptrdiff_t callsStartingWith(const std::string& start) const
    {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& call) { return call.rfind(start, 0) == 0; });
    }
    Window gameWindow() const { return static_cast<Window>(window.record().x11Window); }
    // The fire button held as the window is minimised (unmapped), which ends the window's hold of
    // the pointer, and let go meanwhile: its release goes elsewhere, and the game's is made up.
    void loseTheRelease()
    {
        xdotool("mousedown 1");
        ASSERT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 1 ") == 1; }));
        XUnmapWindow(m_other, gameWindow());
        XSync(m_other, False);
        xdotool("mouseup 1");
        XMapWindow(m_other, gameWindow());
        XSync(m_other, False);
        ASSERT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 2 ") == 1; }));
    }

    Display* m_other = nullptr;

private:
    TestSupport::X11Video m_video;
};
}

// The window manager minimises the window (unmaps it) while the fire button is held, which ends
// the window's hold of the pointer; a popup takes the pointer and gets the release.
TEST_F(HeldInputX11, AButtonLetGoWhileAnotherProgramHasThePointerIsReleasedWhenTheWindowIsBack)
{
    xdotool("mousedown 1");
    ASSERT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 1 ") == 1; }));
    XUnmapWindow(m_other, gameWindow());
    ASSERT_EQ(XGrabPointer(m_other, DefaultRootWindow(m_other), False, ButtonPressMask | ButtonReleaseMask,
                           GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime),
              GrabSuccess);
    XSync(m_other, False);
    xdotool("mouseup 1");
    XUngrabPointer(m_other, CurrentTime);
    XMapWindow(m_other, gameWindow());
    XSync(m_other, False);
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 2 ") == 1; }));
    runMorePasses();
    EXPECT_EQ(callsStartingWith("mouse 2 "), 1);

    xdotool("mousedown 1");
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 1 ") == 2; })) << "the next click's press";
    xdotool("mouseup 1");
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 2 ") == 2; }));
    expectWholeClicks(2);
}

// The same lost release, then the player clicks outside the window before coming back: that
// click went to the desktop, and the game gets only the click made over its window.
TEST_F(HeldInputX11, AfterALostReleaseAClickOutsideTheWindowIsNoneOfTheGames)
{
    ASSERT_NO_FATAL_FAILURE(loseTheRelease());
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window.handle(), &x, &y);
    ASSERT_LT(x + 800, 1270);
    xdotool("mousemove 1275 1020");
    ASSERT_TRUE(runPassesUntil([] { return SDL_GetMouseFocus() == nullptr; }));
    xdotool("mousedown 1");
    runMorePasses();
    xdotool("mouseup 1");
    runMorePasses();
    EXPECT_EQ(callsStartingWith("mouse 1 "), 1) << "the desktop's click";

    xdotool("mousemove " + std::to_string(x + 400) + " " + std::to_string(y + 300));
    ASSERT_TRUE(runPassesUntil([this] { return SDL_GetMouseFocus() == window.handle(); }));
    xdotool("mousedown 1");
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 1 ") == 2; }));
    xdotool("mouseup 1");
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 2 ") == 2; }));
    expectWholeClicks(2);
}

// The same lost release, then a click in the window quicker than a pass: SDL, holding the button
// down still, keeps the press to itself and sends the release; the game gets one whole click.
TEST_F(HeldInputX11, AfterALostReleaseAQuickClickInTheWindowIsOneWholeClick)
{
    ASSERT_NO_FATAL_FAILURE(loseTheRelease());
    runMorePasses();
    xdotool("click 1");
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 2 ") == 2; }));
    expectWholeClicks(2);

    xdotool("mousedown 1");
    runMorePasses();
    EXPECT_EQ(callsStartingWith("mouse 2 "), 2) << "a hold after it, held";
    xdotool("mouseup 1");
    expectWholeClicks(3);
}

// The player lets go just before the desktop is asked: the server has sent the release, which SDL
// has not read yet, and answers that the button is up. That release comes once, and no other is
// made up.
TEST_F(HeldInputX11, AReleaseNotYetReadWhenTheDesktopIsAskedComesOnce)
{
    xdotool("mousedown 1");
    ASSERT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 1 ") == 1; }));
    // SDL answers with the buttons it last asked for until it reads input (here a move) since.
    xdotool("mousemove_relative 1 0");
    SDL_PumpEvents();
    xdotool("mouseup 1");
    matchHeldInputToDesktop();
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("mouse 2 ") == 1; }));
    expectWholeClicks(1);
}

// A screen locker takes the keyboard while W is held and gets its release: the game lets W go
// while the locker has the keyboard, and once only, though SDL sends the release it missed when
// the keyboard comes back.
TEST_F(HeldInputX11, AKeyLetGoWhileAnotherProgramHasTheKeyboardIsReleasedOnce)
{
    xdotool("keydown w");
    ASSERT_TRUE(runPassesUntil([this] { return callsStartingWith("keyDown 87") == 1; }));
    ASSERT_EQ(XGrabKeyboard(m_other, DefaultRootWindow(m_other), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(m_other, False);
    xdotool("keyup w");
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("keyUp 87") == 1; }));
    XUngrabKeyboard(m_other, CurrentTime);
    XSync(m_other, False);
    runMorePasses();
    EXPECT_EQ(callsStartingWith("keyUp 87"), 1);

    xdotool("key w");
    EXPECT_TRUE(runPassesUntil([this] { return callsStartingWith("keyUp 87") == 2; })) << "the next press whole";
    EXPECT_EQ(callsStartingWith("keyDown 87"), 2);
}
}
