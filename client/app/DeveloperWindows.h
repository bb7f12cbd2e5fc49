#pragma once

namespace QUADRON
{
class Quadron;
}

namespace GameClient
{
// The developer windows of one frame, inside the immediate-mode GUI's frame: the lighting window
// and its file dialog while the game's "imguiLighting" switch is on. Their state lives for the
// process. Also writes whether the pointer is over them into the GUI's hover flag (cleared while
// the switch is off).
void drawDeveloperWindows(QUADRON::Quadron* quadron);
}
