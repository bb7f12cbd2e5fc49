#pragma once

#include <cstdint>

namespace Pelorin
{
// The developer's keys of the main window, read on every key-down before the game gets the key:
// F1/F2 pause and resume the shell's music (F2 also flips the real-time shadow), F3, F6, F7 and
// F9 flip four switches of the engine root, F4 steps the specular value, and Ctrl with the
// keypad's 0-5, 7 and 8 steps the shadow settings. Nothing happens without an engine root.
void handleDebugKey(std::int32_t virtualKey, bool ctrlHeld);

// The four switches start off; tests start from there again.
void resetDebugKeySwitches();
}
