#pragma once

#include <cstdint>
#include <functional>

union SDL_Event;

namespace Pelorin
{
// The developer window's SDL back end. While it is set (the developer window is on) it sees
// every event first; while pointerOverWindow answers true, motion and presses stay with it.
// The middle button and the wheel only ever go there.
struct DebugGuiInput
{
    std::function<void(const SDL_Event&)> handleEvent;
    std::function<bool()> pointerOverWindow;
};
DebugGuiInput& debugGuiInput();

// Turns one SDL event of the main window into game-interface calls (ShellGameCalls.h): keys
// as virtual-key codes (VirtualKeys.h) after the debug keys, the release of a key the game holds
// always and with the code of its press, the left and right buttons, motion and the pointer
// leaving the window, focus and size changes, and the quit. Touches are gathered per pass over
// the queue and sent by flushTouches; the window hidden or minimised ends every finger down, and
// what SDL sends later of such a finger is dropped until it is put down again.
void WndProc(const SDL_Event& event);

// The touches gathered since the last flush: at most one begin, one move (each finger at its
// last position) and one end call, in that order.
void flushTouches();
// The game's id of a finger: non-zero, 32 bits, kept while the finger is down.
std::uint32_t touchIdOf(std::int64_t fingerId);
// Forgets every finger (those ended here too), the gathered touches and the keys the game holds
// (a new window, or a test).
void resetWindowInput();
}
