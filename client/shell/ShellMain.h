#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Pelorin
{
// The program's exit codes beside 0 (a game that ran and was left).
inline constexpr int kExitRefusedOptions = 2; // a run option refused before anything started
// The game could not start: a "gameconfig.json" that cannot be used, no window, a launcher
// start that failed, a game that did not initialise or an entry script that failed; the reason
// was shown in "Friendly Tips" (logged in a counted run). Also an exception that escaped.
inline constexpr int kExitStartFailed = 3;

// The program: the window size from display 0, the command line and the local files, the
// analytics session and the crash reporter for a play run, then the game window. The game
// window's exit code, or kExitStartFailed.
int WinMain(const std::vector<std::string>& arguments);

// The main window, the shell's sound engine and interface, the start flow, the game, the loop
// and the teardown. The quit's exit code, or kExitStartFailed when the game could not start.
std::int32_t runGameWindow();

// Ends the analytics session (not in the editor), waiting until the kit has finished.
void quitGA();

// The window's title, which the desktop shows.
inline constexpr const char* kWindowTitle = "Quadron GO";
}
