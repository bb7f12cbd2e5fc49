#pragma once

#include <cstdint>

namespace Pelorin
{
// The main window's loop: every waiting event through WndProc, the pass's touches, the held
// buttons and keys matched to the desktop's, then either the end (a quit was seen: the window
// closed, the game exited, or Ctrl+C in the terminal) or one game frame, after which a reset
// asked for during the frame is carried out. The loop itself never waits; the frame paces
// itself. With a frame count (--frames) the game is left with "normal" after that many frames.
// Answers the quit's exit code.
std::int32_t runMessageLoop();
// The frames the loop has run since its reset; true during the last frame of a counted run.
std::uint32_t loopFramesRun();
bool isLastCountedFrame();

// Ends the loop once the queue is empty; the first code asked for is kept.
void requestLoopQuit(std::int32_t exitCode);
bool isLoopQuitRequested();
// Starts the game with the shell's start record at the window's size now (while it has one),
// then tells it that size.
void startGameAtWindowSize();
// Destroys and starts the game again (startGameAtWindowSize) between two frames:
// never inside the script call that asks for it, whose game the destruction would take away.
void requestGameReset();
bool isGameResetRequested();
// A fresh loop (a new run, or a test).
void resetLoopState();
}
