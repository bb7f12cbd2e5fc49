#include "ShellEventFixture.h"

#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellLoop.h"
#include "client/shell/WndProc.h"

#include <cstdio>
#include <cstdlib>

namespace Pelorin
{
namespace
{
std::string touchLine(const char* name, std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys)
{
    std::string line = name;
    for (std::int32_t i = 0; i < count; ++i)
    {
        char point[64];
        std::snprintf(point, sizeof(point), " %lld@%g,%g", static_cast<long long>(ids[i]), xs[i], ys[i]);
        line += point;
    }
    return line;
}
}

::testing::AssertionResult ShellEventFixture::startVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!Platform::GameWindow::startVideo())
        return ::testing::AssertionFailure() << "SDL's offscreen video did not start";
    if (!Platform::GameWindow::isOffscreen())
        return ::testing::AssertionFailure() << "another video driver runs";
    return ::testing::AssertionSuccess();
}

void ShellEventFixture::SetUp()
{
    ASSERT_TRUE(startVideo());
    ASSERT_TRUE(window.create("test", 800, 600, false));
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    g_windowWidth = 800;
    g_windowHeight = 600;
    resetWindowInput();
    resetLoopState();

    m_savedDesktopButtons = desktopMouseButtons();
    m_savedDesktopHoldsNoKey = desktopHoldsNoKey();
    m_savedWindowHasPointer = windowHasPointer();
    // The offscreen desktop knows no button or key that a test pushes.
    if (Platform::GameWindow::isOffscreen())
    {
        desktopMouseButtons() = [this] { return desktopButtons; };
        desktopHoldsNoKey() = [this] { return desktopKeys.empty(); };
        windowHasPointer() = [this] { return desktopPointerInWindow; };
    }
    m_saved = gameCalls();
    ShellGameCalls& record = gameCalls();
    record.initGame = [this](const GameClient::StartParameter&) { calls.push_back("initGame"); };
    record.isGameInited = [this] { return gameInited; };
    record.tick = [this] { calls.push_back("tick"); };
    record.destroyGame = [this] { calls.push_back("destroyGame"); };
    record.onWindowResize = [this](std::int32_t w, std::int32_t h) {
        calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    };
    record.onKeyDown = [this](std::int32_t key) { calls.push_back("keyDown " + std::to_string(key)); };
    record.onKeyUp = [this](std::int32_t key) { calls.push_back("keyUp " + std::to_string(key)); };
    record.onMouseEvent = [this](std::int32_t subtype, float x, float y) {
        char line[64];
        std::snprintf(line, sizeof(line), "mouse %d %g,%g", subtype, x, y);
        calls.push_back(line);
    };
    auto touches = [this](const char* name) {
        return [this, name](std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys) {
            calls.push_back(touchLine(name, count, ids, xs, ys));
            touchIds.emplace_back(ids, ids + count);
        };
    };
    record.onTouchesBegin = touches("begin");
    record.onTouchesMove = touches("move");
    record.onTouchesEnd = touches("end");
    record.setFocusLost = [this](std::int32_t lost) { calls.push_back("setFocusLost " + std::to_string(lost)); };
    record.releaseKeys = [this] { calls.push_back("releaseKeys"); };
    record.onFocusLost = [this] { calls.push_back("onFocusLost"); };
    record.showConsole = [this](std::int32_t show) { calls.push_back("showConsole " + std::to_string(show)); };
    record.exitGame = [this](const ZEPH::String& reason) { calls.push_back("exitGame " + std::string(reason.c_str())); };
}

void ShellEventFixture::TearDown()
{
    gameCalls() = m_saved;
    desktopMouseButtons() = m_savedDesktopButtons;
    desktopHoldsNoKey() = m_savedDesktopHoldsNoKey;
    windowHasPointer() = m_savedWindowHasPointer;
    SDL_SetModState(KMOD_NONE);
    window.destroy();
    Platform::GameWindow::stopVideo();
    resetLoopState();
}

void ShellEventFixture::runPass()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        WndProc(event);
    flushTouches();
    matchHeldInputToDesktop();
}

void ShellEventFixture::push(const SDL_Event& event)
{
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

void ShellEventFixture::pushKey(SDL_Scancode scancode, bool down, Uint16 mod, Uint8 repeat)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window.id();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    if (down)
        desktopKeys.insert(scancode);
    else
        desktopKeys.erase(scancode);
    push(event);
}

void ShellEventFixture::pushButton(Uint8 button, bool down, Sint32 x, Sint32 y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window.id();
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    if (down)
        desktopButtons |= SDL_BUTTON(button);
    else
        desktopButtons &= ~SDL_BUTTON(button);
    push(event);
}

void ShellEventFixture::pushMotion(Sint32 x, Sint32 y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window.id();
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void ShellEventFixture::pushWindowEvent(Uint8 windowEvent, Sint32 data1, Sint32 data2)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window.id();
    event.window.event = windowEvent;
    event.window.data1 = data1;
    event.window.data2 = data2;
    push(event);
}

void ShellEventFixture::pushFinger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    push(event);
}
}
