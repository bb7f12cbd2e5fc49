#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Pelorin
{
// The program: the window size from display 0, the command line and the local files, the
// analytics session and the crash reporter for a play run, then the game window. Always 0.
int WinMain(const std::vector<std::string>& arguments);

// The main window, the shell's sound engine and interface, the start flow, the game, the loop
// and the teardown. The quit's exit code, or 0 when it stops early.
std::int32_t runGameWindow();

// Ends the analytics session (not in the editor), waiting until the kit has finished.
void quitGA();

// The window's title, which the desktop shows.
inline constexpr const char* kWindowTitle = "Quadron GO";
}
