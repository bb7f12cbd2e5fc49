#pragma once

#include <cstdint>
#include <functional>

union SDL_Event;

namespace Pelorin
{
// The developer window's SDL back end. While it is set (the developer window is on) it sees
// every event first; while pointerOverWindow answers true, motion and presses stay with it.
// The middle button and the wheel only ever go there. While keyboardWanted answers true, key
// presses and typed text stay with it; a key's release goes where its press went.
struct DebugGuiInput
{
    std::function<void(const SDL_Event&)> handleEvent;
    std::function<bool()> pointerOverWindow;
    std::function<bool()> keyboardWanted;
};
DebugGuiInput& debugGuiInput();

// Turns one SDL event of the main window into game-interface calls (ShellGameCalls.h): keys
// as virtual-key codes (VirtualKeys.h) after the debug keys, the release of a key the game holds
// always and with the code of its press, the left and right buttons, motion and the pointer
// leaving the window, focus and size changes, and the quit. Touches are gathered per pass over
// the queue and sent by flushTouches; the window hidden or minimised ends every finger down, and
// what SDL sends later of such a finger is dropped until it is put down again.
void WndProc(const SDL_Event& event);

// The mouse buttons down as the desktop knows them (SDL_BUTTON masks), and whether it holds no
// key down (false when it cannot tell).
std::function<std::uint32_t()>& desktopMouseButtons();
std::function<bool()>& desktopHoldsNoKey();
// Whether the pointer is over the window, where a press of a button released here is one that
// SDL keeps to itself; a press elsewhere went to another program.
std::function<bool()>& windowHasPointer();
// Once a pass, after its events, while the window holds a mouse button or the game a key: their
// releases went to another program (the window minimised, a screen locker, a popup). The release
// of every button that the desktop no longer holds down (unless SDL has it queued), and of every
// key the game holds once the desktop holds none, through the path of a real release. SDL still
// holds such a button down and keeps its next press to itself: with the pointer over the window
// the press is made up once the desktop shows the button down, or before SDL's release of a
// click quicker than a pass; SDL's late release of a key released here is dropped.
void matchHeldInputToDesktop();

// The touches gathered since the last flush: at most one begin, one move (each finger at its
// last position) and one end call, in that order.
void flushTouches();
// The game's id of a finger: non-zero, 32 bits, kept while the finger is down.
std::uint32_t touchIdOf(std::int64_t fingerId);
// Forgets every finger (those ended here too), the gathered touches and the keys and buttons the
// game holds (a new window, or a test).
void resetWindowInput();
}
