#include "client/shell/WndProc.h"

#include "client/shell/DebugKeys.h"
#include "client/shell/ShellGameCalls.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellLoop.h"
#include "client/shell/VirtualKeys.h"
#include "engine/log/Log.h"
#include "platform/window/Desktop.h"
#include "platform/window/KeyboardState.h"
#include "platform/window/TextInputSink.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Pelorin
{
namespace
{
struct TouchPoint
{
    std::int64_t id;
    float x;
    float y;
};

struct TouchPass
{
    std::vector<TouchPoint> began;
    std::vector<TouchPoint> moved;
    std::vector<TouchPoint> ended;
};

// A finger the game holds down: its id and its last place in window pixels.
struct HeldFinger
{
    std::uint32_t id;
    float x = 0.0f;
    float y = 0.0f;
};

TouchPass s_touchPass;
std::map<std::int64_t, HeldFinger> s_fingers;
// The fingers ended here while they were down: the window was hidden or minimised, and their end
// may go to another program or never come. What SDL still sends of them the game has had.
std::set<std::int64_t> s_fingersEndedHere;
std::uint32_t s_nextTouchId = 1;
// The code each key's press gave the game, 0 while the game holds it up. Its release goes to the
// game with that code whatever holds the keyboard by then (a field being typed into, Alt, a
// NumLock pressed meanwhile), or the game keeps it pressed.
std::array<std::int32_t, SDL_NUM_SCANCODES> s_keysAtGame{};
// The keys released here while the desktop held none down: another program had the keyboard (a
// screen locker, a window manager's shortcut) and their releases went there. SDL sends those
// releases when the keyboard comes back; the game has had them already.
std::bitset<SDL_NUM_SCANCODES> s_keysReleasedHere;
// The keys whose press the developer GUI kept from the game: their releases are its too.
std::bitset<SDL_NUM_SCANCODES> s_keysAtDebugGui;

// The buttons the window has seen go down and not up, and those whose release was made up here:
// the desktop had let go of them while their release went to another program (the window
// minimised or hidden by the window manager, a screen locker or a popup taking the pointer). SDL
// still holds those down, so it keeps their next press to itself: it is made up here once the
// desktop shows them down again, or, for a click quicker than a pass, when its release comes.
std::uint32_t s_buttonsSeenDown = 0;
std::uint32_t s_buttonsReleasedHere = 0;
std::int32_t s_pointerX = 0;
std::int32_t s_pointerY = 0;

bool isKnownScancode(SDL_Scancode scancode) { return scancode >= 0 && scancode < SDL_NUM_SCANCODES; }

bool isTrackedButton(Uint8 button) { return button >= SDL_BUTTON_LEFT && button <= SDL_BUTTON_X2; }

bool isRealMouseButton(const SDL_Event& event)
{
    return (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
           event.button.which != SDL_TOUCH_MOUSEID && isTrackedButton(event.button.button);
}

// False for the release of a key let go here already.
bool noteKey(const SDL_KeyboardEvent& key)
{
    if (!isKnownScancode(key.keysym.scancode) || !s_keysReleasedHere.test(key.keysym.scancode))
        return true;
    s_keysReleasedHere.reset(key.keysym.scancode);
    return key.type == SDL_KEYDOWN;
}

SDL_Event madeUpKeyRelease(SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
    return event;
}

SDL_Event madeUpButtonEvent(Uint8 button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = s_pointerX;
    event.button.y = s_pointerY;
    return event;
}

void addOrUpdate(std::vector<TouchPoint>& points, const TouchPoint& point)
{
    auto found = std::find_if(points.begin(), points.end(), [&](const TouchPoint& p) { return p.id == point.id; });
    if (found != points.end())
        *found = point;
    else
        points.push_back(point);
}

void sendTouches(const std::vector<TouchPoint>& points, const ShellGameCalls::TouchCall& call)
{
    if (points.empty() || !call)
        return;
    std::vector<std::int64_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    for (const TouchPoint& point : points)
    {
        ids.push_back(point.id);
        xs.push_back(point.x);
        ys.push_back(point.y);
    }
    call(static_cast<std::int32_t>(points.size()), ids.data(), xs.data(), ys.data());
}

// False for a finger ended here: its events are dropped until it is put down again.
bool isFingerOfTheGame(const SDL_TouchFingerEvent& finger)
{
    const auto ended = s_fingersEndedHere.find(finger.fingerId);
    if (ended == s_fingersEndedHere.end())
        return true;
    if (finger.type == SDL_FINGERMOTION)
        return false;
    s_fingersEndedHere.erase(ended);
    return finger.type == SDL_FINGERDOWN;
}

void gatherTouch(const SDL_TouchFingerEvent& finger)
{
    if (!isFingerOfTheGame(finger))
        return;
    const TouchPoint point{static_cast<std::int64_t>(touchIdOf(finger.fingerId)),
                           finger.x * static_cast<float>(g_windowWidth), finger.y * static_cast<float>(g_windowHeight)};
    switch (finger.type)
    {
    case SDL_FINGERDOWN:
        addOrUpdate(s_touchPass.began, point);
        break;
    case SDL_FINGERMOTION:
        addOrUpdate(s_touchPass.moved, point);
        break;
    default:
        addOrUpdate(s_touchPass.ended, point);
        s_fingers.erase(finger.fingerId);
        return;
    }
    HeldFinger& held = s_fingers[finger.fingerId];
    held.x = point.x;
    held.y = point.y;
}

// Every finger the game holds ends where it was last seen.
void endHeldTouches()
{
    if (s_fingers.empty())
        return;
    ZEPH_LOG_INFO("The window went while %zu touches were down: ended", s_fingers.size());
    for (const auto& [fingerId, held] : s_fingers)
    {
        addOrUpdate(s_touchPass.ended, TouchPoint{static_cast<std::int64_t>(held.id), held.x, held.y});
        s_fingersEndedHere.insert(fingerId);
    }
    s_fingers.clear();
}

void handleKey(const SDL_KeyboardEvent& key)
{
    if (isSystemKey(key.keysym))
        return;
    const std::int32_t code = toVirtualKey(key.keysym);
    if (code == 0)
        return;
    ShellGameCalls& calls = gameCalls();
    if (key.type == SDL_KEYDOWN)
    {
        if (isKnownScancode(key.keysym.scancode))
            s_keysAtGame[key.keysym.scancode] = code;
        handleDebugKey(code, (SDL_GetModState() & KMOD_CTRL) != 0);
        calls.onKeyDown(code);
    }
    else
        calls.onKeyUp(code);
}

// False for a key the game does not hold.
bool releaseKeyAtGame(const SDL_KeyboardEvent& key)
{
    if (!isKnownScancode(key.keysym.scancode))
        return false;
    const std::int32_t code = std::exchange(s_keysAtGame[key.keysym.scancode], 0);
    if (code == 0)
        return false;
    gameCalls().onKeyUp(code);
    return true;
}

void handleButton(const SDL_MouseButtonEvent& button)
{
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    std::int32_t subtype = 0;
    if (button.button == SDL_BUTTON_LEFT)
        subtype = down ? 1 : 2;
    else if (button.button == SDL_BUTTON_RIGHT)
        subtype = down ? 3 : 4;
    if (subtype != 0)
        gameCalls().onMouseEvent(subtype, static_cast<float>(button.x), static_cast<float>(button.y));
}

void handleWindowEvent(const SDL_WindowEvent& window)
{
    ShellGameCalls& calls = gameCalls();
    switch (window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        calls.setFocusLost(0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        s_keysAtGame.fill(0);
        s_keysAtDebugGui.reset();
        calls.releaseKeys();
        calls.onFocusLost();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        g_windowWidth = window.data1;
        g_windowHeight = window.data2;
        calls.onWindowResize(g_windowWidth, g_windowHeight);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        calls.onMouseEvent(8, 0.0f, 0.0f);
        break;
    // A window nobody sees takes no touch, and the X server may end a touch of an unmapped
    // window at another program.
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        endHeldTouches();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        requestLoopQuit(0);
        break;
    default:
        break;
    }
}

// A press kept while the GUI wants the keyboard; a repeat of a key the game holds is kept too,
// and its release still goes to the game. The release of a kept press is kept.
bool keyKeptByDebugGui(const SDL_KeyboardEvent& key, bool wanted)
{
    if (!isKnownScancode(key.keysym.scancode))
        return key.type == SDL_KEYDOWN && wanted;
    if (key.type == SDL_KEYUP)
    {
        const bool kept = s_keysAtDebugGui.test(key.keysym.scancode);
        s_keysAtDebugGui.reset(key.keysym.scancode);
        return kept;
    }
    if (!wanted)
    {
        s_keysAtDebugGui.reset(key.keysym.scancode);
        return false;
    }
    if (s_keysAtGame[key.keysym.scancode] == 0)
        s_keysAtDebugGui.set(key.keysym.scancode);
    return true;
}

// Motion and presses that the developer window keeps while the pointer is over it, and keys and
// typed text while it wants the keyboard.
bool keptByDebugGui(const SDL_Event& event)
{
    const DebugGuiInput& gui = debugGuiInput();
    // The GUI gone, the releases of what it kept are still not the game's.
    if (!gui.handleEvent)
        return event.type == SDL_KEYUP && keyKeptByDebugGui(event.key, false);
    gui.handleEvent(event);
    const auto keyboardWanted = [&gui] { return gui.keyboardWanted && gui.keyboardWanted(); };
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
        return gui.pointerOverWindow && gameCalls().isGameInited() && gui.pointerOverWindow();
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return keyKeptByDebugGui(event.key, keyboardWanted());
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        return keyboardWanted();
    default:
        return false;
    }
}

void dispatchEvent(const SDL_Event& event)
{
    if (keptByDebugGui(event))
        return;
    if (event.type == SDL_KEYUP && releaseKeyAtGame(event.key))
        return;
    // While a text field is typed into, its keys are not the game's.
    if (Platform::routeToTextInput(event))
        return;
    switch (event.type)
    {
    case SDL_QUIT:
        requestLoopQuit(0);
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            gameCalls().onMouseEvent(7, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID)
            handleButton(event.button);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        gatherTouch(event.tfinger);
        break;
    default:
        break;
    }
}

bool pointerOverWindow() { return windowHasPointer() && windowHasPointer()(); }

// False for a release the game must not see.
bool noteMouseButton(const SDL_MouseButtonEvent& button)
{
    const std::uint32_t mask = SDL_BUTTON(button.button);
    s_pointerX = button.x;
    s_pointerY = button.y;
    const bool releasedHere = (s_buttonsReleasedHere & mask) != 0;
    s_buttonsReleasedHere &= ~mask;
    if (button.type == SDL_MOUSEBUTTONDOWN)
    {
        s_buttonsSeenDown |= mask;
        return true;
    }
    s_buttonsSeenDown &= ~mask;
    if (!releasedHere)
        return true;
    // The hold whose release was made up had ended at the desktop, its own release gone to
    // another program: this one ends a click whose press SDL kept to itself.
    if (!pointerOverWindow())
        return false;
    dispatchEvent(madeUpButtonEvent(button.button, true));
    return true;
}
}

DebugGuiInput& debugGuiInput()
{
    static DebugGuiInput input;
    return input;
}

void WndProc(const SDL_Event& event)
{
    if (isRealMouseButton(event) && !noteMouseButton(event.button))
        return;
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && !noteKey(event.key))
        return;
    if (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID)
    {
        s_pointerX = event.motion.x;
        s_pointerY = event.motion.y;
    }
    dispatchEvent(event);
}

std::function<std::uint32_t()>& desktopMouseButtons()
{
    static std::function<std::uint32_t()> buttons = [] { return SDL_GetGlobalMouseState(nullptr, nullptr); };
    return buttons;
}

std::function<bool()>& desktopHoldsNoKey()
{
    static std::function<bool()> noKey = [] {
        return Platform::desktopHoldsNoKey(Platform::Desktop::foregroundWindow());
    };
    return noKey;
}

std::function<bool()>& windowHasPointer()
{
    static std::function<bool()> hasPointer = [] { return SDL_GetMouseFocus() != nullptr; };
    return hasPointer;
}

namespace
{
void matchKeysToDesktop()
{
    const bool aKeyIsHeld = s_keysAtDebugGui.any() || std::any_of(s_keysAtGame.begin(), s_keysAtGame.end(),
                                                                  [](std::int32_t code) { return code != 0; });
    if (!aKeyIsHeld || !desktopHoldsNoKey() || !desktopHoldsNoKey()())
        return;
    ZEPH_LOG_INFO("The keys held were let go while another program had the keyboard: released");
    for (std::size_t scancode = 0; scancode < s_keysAtGame.size(); ++scancode)
    {
        if (s_keysAtGame[scancode] == 0 && !s_keysAtDebugGui.test(scancode))
            continue;
        s_keysReleasedHere.set(scancode);
        dispatchEvent(madeUpKeyRelease(static_cast<SDL_Scancode>(scancode)));
    }
}

// The buttons whose release from the desktop waits in SDL's queue. The desktop sends a release
// before it answers that the button is up, so once SDL has taken in what came before the answer,
// a release not queued went to another program, and none of that hold can follow.
std::uint32_t buttonsWithQueuedRelease()
{
    SDL_PumpEvents();
    const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONUP);
    if (count <= 0)
        return 0;
    std::vector<SDL_Event> queued(static_cast<std::size_t>(count));
    const int peeked = SDL_PeepEvents(queued.data(), count, SDL_PEEKEVENT, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONUP);
    queued.resize(static_cast<std::size_t>(std::max(peeked, 0)));
    std::uint32_t buttons = 0;
    for (const SDL_Event& event : queued)
    {
        if (isRealMouseButton(event))
            buttons |= SDL_BUTTON(event.button.button);
    }
    return buttons;
}

void matchMouseButtonsToDesktop()
{
    if ((s_buttonsSeenDown | s_buttonsReleasedHere) == 0 || !desktopMouseButtons())
        return;
    const std::uint32_t down = desktopMouseButtons()();
    std::uint32_t lost = s_buttonsSeenDown & ~down;
    // A release let go as the pass ended is the game's next pass, as it comes.
    if (lost != 0)
        lost &= ~buttonsWithQueuedRelease();
    std::uint32_t back = s_buttonsReleasedHere & down;
    // A press with the pointer outside the window went to another program, not to SDL.
    if (back != 0 && !pointerOverWindow())
        back = 0;
    for (Uint8 button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button)
    {
        const std::uint32_t mask = SDL_BUTTON(button);
        if ((lost & mask) != 0)
        {
            ZEPH_LOG_INFO("Mouse button %d was let go outside the window: released", button);
            s_buttonsSeenDown &= ~mask;
            s_buttonsReleasedHere |= mask;
            dispatchEvent(madeUpButtonEvent(button, false));
        }
        else if ((back & mask) != 0)
        {
            s_buttonsReleasedHere &= ~mask;
            s_buttonsSeenDown |= mask;
            dispatchEvent(madeUpButtonEvent(button, true));
        }
    }
}
}

void matchHeldInputToDesktop()
{
    matchMouseButtonsToDesktop();
    matchKeysToDesktop();
}

void flushTouches()
{
    TouchPass pass;
    std::swap(pass, s_touchPass);
    ShellGameCalls& calls = gameCalls();
    sendTouches(pass.began, calls.onTouchesBegin);
    sendTouches(pass.moved, calls.onTouchesMove);
    sendTouches(pass.ended, calls.onTouchesEnd);
}

std::uint32_t touchIdOf(std::int64_t fingerId)
{
    auto found = s_fingers.find(fingerId);
    if (found != s_fingers.end())
        return found->second.id;
    const std::uint32_t id = s_nextTouchId;
    s_nextTouchId = s_nextTouchId == UINT32_MAX ? 1 : s_nextTouchId + 1;
    s_fingers.emplace(fingerId, HeldFinger{id});
    return id;
}

void resetWindowInput()
{
    s_keysAtGame.fill(0);
    s_keysReleasedHere.reset();
    s_keysAtDebugGui.reset();
    s_buttonsSeenDown = 0;
    s_buttonsReleasedHere = 0;
    s_pointerX = 0;
    s_pointerY = 0;
    s_touchPass = {};
    s_fingers.clear();
    s_fingersEndedHere.clear();
    s_nextTouchId = 1;
}
}
