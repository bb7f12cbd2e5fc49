#include "ShellEventFixture.h"

#include "client/shell/DebugKeys.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/WndProc.h"
#include "engine/root/Root.h"
#include "platform/window/TextInputSink.h"

namespace Pelorin
{
using Calls = std::vector<std::string>;

TEST_F(ShellEventFixture, KeysReachTheGameAsVirtualKeyCodes)
{
    struct Case
    {
        SDL_Scancode scancode;
        Uint16 mod;
        Uint8 repeat;
        Calls expected;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, KMOD_NONE, 0, {"keyDown 65", "keyUp 65"}},
        {SDL_SCANCODE_Z, KMOD_NONE, 0, {"keyDown 90", "keyUp 90"}},
        {SDL_SCANCODE_0, KMOD_NONE, 0, {"keyDown 48", "keyUp 48"}},
        {SDL_SCANCODE_9, KMOD_NONE, 0, {"keyDown 57", "keyUp 57"}},
        {SDL_SCANCODE_F12, KMOD_NONE, 0, {"keyDown 123", "keyUp 123"}},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, 0, {"keyDown 27", "keyUp 27"}},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0, {"keyDown 13", "keyUp 13"}},
        {SDL_SCANCODE_RSHIFT, KMOD_NONE, 0, {"keyDown 16", "keyUp 16"}},
        {SDL_SCANCODE_RCTRL, KMOD_NONE, 0, {"keyDown 17", "keyUp 17"}},
        {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0, {"keyDown 34", "keyUp 34"}},
        {SDL_SCANCODE_APOSTROPHE, KMOD_NONE, 0, {"keyDown 222", "keyUp 222"}},
        {SDL_SCANCODE_GRAVE, KMOD_NONE, 0, {"keyDown 192", "keyUp 192"}},
        // A repeat is one more key-down.
        {SDL_SCANCODE_W, KMOD_NONE, 1, {"keyDown 87", "keyUp 87"}},
        // The keypad: digits with NumLock on, the navigation keys with it off.
        {SDL_SCANCODE_KP_7, KMOD_NUM, 0, {"keyDown 103", "keyUp 103"}},
        {SDL_SCANCODE_KP_7, KMOD_NONE, 0, {"keyDown 36", "keyUp 36"}},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 0, {"keyDown 110", "keyUp 110"}},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0, {"keyDown 46", "keyUp 46"}},
        {SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 0, {"keyDown 111", "keyUp 111"}},
        // The system keeps Alt, F10 and keys pressed with Alt.
        {SDL_SCANCODE_LALT, KMOD_NONE, 0, {}},
        {SDL_SCANCODE_F10, KMOD_NONE, 0, {}},
        {SDL_SCANCODE_A, KMOD_LALT, 0, {}},
        // A key without a code.
        {SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        calls.clear();
        pushKey(c.scancode, true, c.mod, c.repeat);
        pushKey(c.scancode, false, c.mod);
        runPass();
        EXPECT_EQ(calls, c.expected);
    }
}

// Alt keeps the keys pressed with it, as the desktop's system keys; a key the game got before
// Alt or NumLock changed is still let go to the game, with the code it was pressed as, or the
// game keeps it pressed (W held, Alt pressed, W let go: walking on).
TEST_F(ShellEventFixture, AKeyLetGoReachesTheGameAsItWasPressed)
{
    pushKey(SDL_SCANCODE_W, true);
    pushKey(SDL_SCANCODE_LALT, true);
    pushKey(SDL_SCANCODE_W, false, KMOD_LALT);
    pushKey(SDL_SCANCODE_D, true, KMOD_LALT);
    pushKey(SDL_SCANCODE_D, false, KMOD_LALT);
    pushKey(SDL_SCANCODE_LALT, false, KMOD_LALT);
    pushKey(SDL_SCANCODE_KP_8, true, KMOD_NUM);
    pushKey(SDL_SCANCODE_KP_8, false);
    runPass();
    EXPECT_EQ(calls, (Calls{"keyDown 87", "keyUp 87", "keyDown 104", "keyUp 104"}));
}

TEST_F(ShellEventFixture, MouseButtonsMotionAndLeavingTheWindow)
{
    pushButton(SDL_BUTTON_LEFT, true, 10, 20);
    pushButton(SDL_BUTTON_LEFT, false, 11, 21);
    pushButton(SDL_BUTTON_RIGHT, true, 12, 22);
    pushButton(SDL_BUTTON_RIGHT, false, 13, 23);
    pushButton(SDL_BUTTON_MIDDLE, true, 14, 24);
    pushMotion(300, 400);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    push(wheel);
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    runPass();
    EXPECT_EQ(calls, (Calls{"mouse 1 10,20", "mouse 2 11,21", "mouse 3 12,22", "mouse 4 13,23", "mouse 7 300,400",
                            "mouse 8 0,0"}));
}

// The window minimised by the window manager, or a screen locker taking the pointer, while the
// player holds the fire button: its release goes to the other program, and the player fired on.
// Once the desktop shows a button up, its release takes the path of a real one, once; SDL, still
// holding it down, keeps the next press to itself, which the game gets when the desktop shows it.
TEST_F(ShellEventFixture, AButtonLetGoWhileAnotherProgramHasThePointerIsReleasedOnce)
{
    std::vector<Uint32> releasesSeenByDebugGui;
    debugGuiInput().handleEvent = [&releasesSeenByDebugGui](const SDL_Event& event) {
        if (event.type == SDL_MOUSEBUTTONUP)
            releasesSeenByDebugGui.push_back(event.button.button);
    };
    pushButton(SDL_BUTTON_LEFT, true, 10, 20);
    pushButton(SDL_BUTTON_RIGHT, true, 10, 20);
    runPass();
    pushMotion(30, 40);
    desktopButtons = 0;
    runPass();
    runPass();
    EXPECT_EQ(calls, (Calls{"mouse 1 10,20", "mouse 3 10,20", "mouse 7 30,40", "mouse 2 30,40", "mouse 4 30,40"}));

    calls.clear();
    desktopButtons = SDL_BUTTON_LMASK;
    runPass();
    pushButton(SDL_BUTTON_LEFT, false, 32, 42);
    runPass();
    EXPECT_EQ(calls, (Calls{"mouse 1 30,40", "mouse 2 32,42"})) << "the next click whole";
    EXPECT_EQ(releasesSeenByDebugGui, (std::vector<Uint32>{SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_LEFT}));
    debugGuiInput() = {};
}

// The player clicks again quicker than a pass of the loop: SDL, holding the button down still,
// keeps the press to itself and sends only the release. The hold made up as released had ended
// at the desktop, its own release gone to another program, so this release ends a new click,
// which the game gets whole, once, while the pointer is over the window.
TEST_F(ShellEventFixture, AQuickClickAfterAMadeUpReleaseReachesTheGameWhole)
{
    for (const bool overWindow : {true, false})
    {
        SCOPED_TRACE(overWindow ? "the pointer over the window" : "the pointer elsewhere");
        calls.clear();
        desktopPointerInWindow = true;
        pushButton(SDL_BUTTON_RIGHT, true, 10, 20);
        runPass();
        desktopButtons = 0;
        runPass();
        desktopPointerInWindow = overWindow;
        pushButton(SDL_BUTTON_RIGHT, false, 12, 22);
        runPass();
        runPass();
        Calls expected{"mouse 3 10,20", "mouse 4 10,20"};
        if (overWindow)
            expected.insert(expected.end(), {"mouse 3 12,22", "mouse 4 12,22"});
        EXPECT_EQ(calls, expected);
    }
}

// The player lets go as a pass ends: the desktop, asked after the pass's events, shows the
// button up already while its release still waits for SDL. That release comes once, and no
// other is made up.
TEST_F(ShellEventFixture, AReleaseOnItsWayWhenTheDesktopIsAskedComesOnce)
{
    pushButton(SDL_BUTTON_LEFT, true, 10, 20);
    runPass();
    desktopMouseButtons() = [this] {
        if (desktopButtons != 0)
            pushButton(SDL_BUTTON_LEFT, false, 11, 21);
        return desktopButtons;
    };
    for (int pass = 0; pass < 3; ++pass)
        runPass();
    EXPECT_EQ(calls, (Calls{"mouse 1 10,20", "mouse 2 11,21"}));
}

// After the window was minimised with the button held, the player clicks in another program or
// on the task bar to bring the game back: those clicks are no shots in the game.
TEST_F(ShellEventFixture, AButtonReleasedHereIsPressedAgainOnlyWithThePointerOverTheWindow)
{
    pushButton(SDL_BUTTON_LEFT, true, 10, 20);
    runPass();
    desktopPointerInWindow = false;
    desktopButtons = 0;
    runPass();
    constexpr std::uint32_t kLeft = SDL_BUTTON_LMASK;
    for (const std::uint32_t down : {kLeft, 0u, kLeft, 0u})
    {
        desktopButtons = down;
        runPass();
    }
    EXPECT_EQ(calls, (Calls{"mouse 1 10,20", "mouse 2 10,20"})) << "clicks elsewhere";

    calls.clear();
    desktopPointerInWindow = true;
    desktopButtons = SDL_BUTTON_LMASK;
    runPass();
    pushButton(SDL_BUTTON_LEFT, false, 12, 22);
    runPass();
    EXPECT_EQ(calls, (Calls{"mouse 1 10,20", "mouse 2 12,22"})) << "a click in the window, whole";
}

// A screen locker or a window manager's shortcut takes the keyboard while the player walks with
// W and strafes with D: their releases go there, and the player walked on until the keyboard came
// back. Once the desktop holds no key down the game gets them, as pressed, once.
TEST_F(ShellEventFixture, KeysLetGoWhileAnotherProgramHasTheKeyboardAreReleasedOnce)
{
    pushKey(SDL_SCANCODE_W, true);
    pushKey(SDL_SCANCODE_KP_8, true, KMOD_NUM);
    runPass();
    pushKey(SDL_SCANCODE_KP_8, false);
    desktopKeys = {SDL_SCANCODE_W};
    runPass();
    EXPECT_EQ(calls, (Calls{"keyDown 87", "keyDown 104", "keyUp 104"})) << "W is still down";

    calls.clear();
    desktopKeys.clear();
    runPass();
    runPass();
    EXPECT_EQ(calls, (Calls{"keyUp 87"}));
    calls.clear();
    pushKey(SDL_SCANCODE_W, false);
    runPass();
    EXPECT_TRUE(calls.empty()) << "SDL's release when the keyboard comes back is no second one";

    pushKey(SDL_SCANCODE_W, true, KMOD_NONE, 1);
    pushKey(SDL_SCANCODE_W, false);
    runPass();
    EXPECT_EQ(calls, (Calls{"keyDown 87", "keyUp 87"})) << "the next press whole";
}

TEST_F(ShellEventFixture, TheDebugGuiSeesEveryEventAndKeepsPointerEventsWhileOverIt)
{
    std::vector<Uint32> seen;
    bool over = true;
    debugGuiInput().handleEvent = [&seen](const SDL_Event& event) { seen.push_back(event.type); };
    debugGuiInput().pointerOverWindow = [&over] { return over; };
    pushMotion(1, 2);
    pushButton(SDL_BUTTON_LEFT, true, 1, 2);
    pushButton(SDL_BUTTON_LEFT, false, 1, 2);
    pushKey(SDL_SCANCODE_B, true);
    runPass();
    over = false;
    pushMotion(3, 4);
    runPass();
    debugGuiInput() = {};
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_KEYDOWN,
                                         SDL_MOUSEMOTION}));
    EXPECT_EQ(calls, (Calls{"mouse 2 1,2", "keyDown 66", "mouse 7 3,4"}));
}

// While the developer GUI wants the keyboard (a field typed into), key presses and typed text
// are its own: typing "w" there walks nobody. A key the game held before still reaches it when
// let go, and a press the GUI kept is released at the GUI, even once it no longer wants keys or
// the key's release went to another program.
TEST_F(ShellEventFixture, KeysGoToTheDebugGuiWhileItWantsThem)
{
    std::vector<std::pair<Uint32, SDL_Scancode>> seen;
    bool wanted = false;
    debugGuiInput().handleEvent = [&seen](const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            seen.emplace_back(event.type, event.key.keysym.scancode);
    };
    debugGuiInput().keyboardWanted = [&wanted] { return wanted; };
    pushKey(SDL_SCANCODE_D, true);
    runPass();
    wanted = true;
    pushKey(SDL_SCANCODE_W, true);
    pushKey(SDL_SCANCODE_D, true, KMOD_NONE, 1);
    pushKey(SDL_SCANCODE_D, false);
    pushKey(SDL_SCANCODE_W, false);
    pushKey(SDL_SCANCODE_A, true);
    runPass();
    wanted = false;
    pushKey(SDL_SCANCODE_A, false);
    runPass();
    EXPECT_EQ(calls, (Calls{"keyDown 68", "keyUp 68"}));

    wanted = true;
    int textsAtGame = 0;
    Platform::setTextInputSink([&textsAtGame](const SDL_Event& event) {
        textsAtGame += event.type == SDL_TEXTINPUT ? 1 : 0;
        return true;
    });
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = 'w';
    push(text);
    runPass();
    Platform::clearTextInputSink();
    EXPECT_EQ(textsAtGame, 0) << "the game's field gets no text typed into the GUI's";

    // S pressed into the GUI, its release gone to a screen locker: the GUI lets go of it once.
    calls.clear();
    seen.clear();
    pushKey(SDL_SCANCODE_S, true);
    runPass();
    desktopKeys.clear();
    runPass();
    runPass();
    const std::vector<std::pair<Uint32, SDL_Scancode>> once{{SDL_KEYDOWN, SDL_SCANCODE_S}, {SDL_KEYUP, SDL_SCANCODE_S}};
    EXPECT_EQ(seen, once);
    pushKey(SDL_SCANCODE_S, false);
    runPass();
    debugGuiInput() = {};
    EXPECT_EQ(seen, once) << "SDL's release when the keyboard comes back is no second one";
    EXPECT_TRUE(calls.empty());
}

TEST_F(ShellEventFixture, TouchesAreBatchedPerPassInBeginMoveEndOrder)
{
    // SDL numbers the first finger 0; the game never sees 0.
    pushFinger(SDL_FINGERDOWN, 0, 0.5f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 0, 0.25f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 0, 0.1f, 0.2f);
    pushFinger(SDL_FINGERDOWN, 77, 0.0f, 1.0f);
    pushFinger(SDL_FINGERUP, 77, 1.0f, 1.0f);
    runPass();
    ASSERT_EQ(calls.size(), 3u);
    const std::int64_t first = touchIds[0][0];
    const std::int64_t second = touchIds[0][1];
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    const std::string a = std::to_string(first);
    const std::string b = std::to_string(second);
    EXPECT_EQ(calls, (Calls{"begin " + a + "@400,300 " + b + "@0,600", "move " + a + "@80,120", "end " + b + "@800,600"}));

    calls.clear();
    pushFinger(SDL_FINGERUP, 0, 0.5f, 0.5f);
    runPass();
    EXPECT_EQ(calls, (Calls{"end " + a + "@400,300"}));
    calls.clear();
    runPass();
    EXPECT_TRUE(calls.empty());
}

// A finger down when the window is hidden or minimised ends there, at its last place: its end
// may go to another program. What SDL sends of it later is dropped; the finger put down again is
// a new touch.
TEST_F(ShellEventFixture, AWindowGoingEndsTheTouchesDown)
{
    for (const Uint8 going : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED})
    {
        SCOPED_TRACE(static_cast<int>(going));
        resetWindowInput();
        calls.clear();
        touchIds.clear();
        pushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
        pushFinger(SDL_FINGERMOTION, 5, 0.25f, 0.5f);
        runPass();
        ASSERT_FALSE(touchIds.empty());
        const std::string held = std::to_string(touchIds[0][0]);
        pushWindowEvent(going);
        runPass();
        pushFinger(SDL_FINGERMOTION, 5, 0.1f, 0.1f);
        pushFinger(SDL_FINGERUP, 5, 0.1f, 0.1f);
        pushWindowEvent(going);
        runPass();
        EXPECT_EQ(calls, (Calls{"begin " + held + "@400,300", "move " + held + "@200,300", "end " + held + "@200,300"}));

        calls.clear();
        pushFinger(SDL_FINGERDOWN, 5, 0.0f, 0.0f);
        pushFinger(SDL_FINGERUP, 5, 0.0f, 0.0f);
        runPass();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].rfind("begin ", 0), 0u) << calls[0];
        EXPECT_EQ(calls[1].rfind("end ", 0), 0u) << calls[1];
    }
}

TEST_F(ShellEventFixture, FocusAndSizeChanges)
{
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 640);
    runPass();
    EXPECT_EQ(calls, (Calls{"setFocusLost 0", "releaseKeys", "onFocusLost", "resize 1024x640"}));
    EXPECT_EQ(g_windowWidth, 1024);
    EXPECT_EQ(g_windowHeight, 640);
}

class ShellDebugKeyTest : public ShellEventFixture
{
protected:
    void SetUp() override
    {
        ShellEventFixture::SetUp();
        root = ZEPH::Singleton<ZEPH::Root>::create();
        resetDebugKeySwitches();
    }
    void TearDown() override
    {
        ZEPH::Singleton<ZEPH::Root>::destroy();
        ShellEventFixture::TearDown();
    }
    ZEPH::RenderSettings& settings() { return root->getRenderSettings(); }

    ZEPH::Root* root = nullptr;
};

TEST_F(ShellDebugKeyTest, F2TwiceRestoresTheShadowSwitchAndF4StepsTheSpecularValue)
{
    ZEPH::ShadowSettings& shadow = settings().shadow();
    shadow.setEnableRealtimeShadow(0.0f);
    pushKey(SDL_SCANCODE_F2, true);
    runPass();
    EXPECT_FLOAT_EQ(shadow.getEnableRealtimeShadow(), 1.0f);
    pushKey(SDL_SCANCODE_F2, true);
    runPass();
    EXPECT_FLOAT_EQ(shadow.getEnableRealtimeShadow(), 0.0f);

    settings().switches().enableSpecular = 0.0f;
    pushKey(SDL_SCANCODE_F4, true);
    runPass();
    EXPECT_FLOAT_EQ(settings().switches().enableSpecular, 0.22f);
    pushKey(SDL_SCANCODE_F4, true);
    runPass();
    EXPECT_FLOAT_EQ(settings().switches().enableSpecular, 0.22f - 1.0f);
    pushKey(SDL_SCANCODE_F4, true);
    runPass();
    EXPECT_FLOAT_EQ(settings().switches().enableSpecular, 0.22f);
    // The game gets every one of these keys afterwards.
    EXPECT_EQ(calls, (Calls{"keyDown 113", "keyDown 113", "keyDown 115", "keyDown 115", "keyDown 115"}));
}

TEST_F(ShellDebugKeyTest, F9FollowsItsOwnSwitchAndF3StoresTheBloomSwitch)
{
    settings().switches().debugMessageDetail = true;
    pushKey(SDL_SCANCODE_F9, true);
    runPass();
    EXPECT_TRUE(settings().switches().debugMessageDetail);
    pushKey(SDL_SCANCODE_F9, true);
    runPass();
    EXPECT_FALSE(settings().switches().debugMessageDetail);
    pushKey(SDL_SCANCODE_F3, true);
    runPass();
    EXPECT_TRUE(settings().switches().enableBloom);
}

TEST_F(ShellDebugKeyTest, KeypadShadowKeysNeedCtrl)
{
    ZEPH::ShadowSettings& shadow = settings().shadow();
    shadow.setRealtimeShadowPcfLevel(3);
    const std::int32_t highest = shadow.getRealtimeShadowCamHighestLevel();

    pushKey(SDL_SCANCODE_KP_3, true, KMOD_NUM);
    pushKey(SDL_SCANCODE_KP_2, true, KMOD_NUM);
    runPass();
    EXPECT_EQ(shadow.getRealtimeShadowPcfLevel(), 3);
    EXPECT_EQ(shadow.getRealtimeShadowCamHighestLevel(), highest);
    EXPECT_EQ(calls, (Calls{"keyDown 99", "keyDown 98"}));

    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_NUM));
    pushKey(SDL_SCANCODE_KP_3, true, KMOD_LCTRL | KMOD_NUM);
    pushKey(SDL_SCANCODE_KP_2, true, KMOD_LCTRL | KMOD_NUM);
    runPass();
    EXPECT_EQ(shadow.getRealtimeShadowPcfLevel(), 0);
    EXPECT_EQ(shadow.getRealtimeShadowCamHighestLevel(), highest + 1);
}
}

#include "client/shell/ShellCursorHooks.h"

namespace Pelorin
{
TEST_F(ShellEventFixture, CursorHooksCountShowsLikeTheDesktop)
{
    const GameClient::MouseCursorHooks hooks = makeCursorHooks(window.handle());
    EXPECT_EQ(hooks.showCursor(false), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(hooks.showCursor(false), -2);
    EXPECT_EQ(hooks.showCursor(true), -1);
    EXPECT_EQ(hooks.showCursor(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_SetWindowPosition(window.handle(), 30, 40);
    std::int32_t x = 0;
    std::int32_t y = 0;
    hooks.clientOrigin(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}
}
