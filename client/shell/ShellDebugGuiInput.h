#pragma once

union SDL_Event;

namespace ZEPH
{
class GLES2DebugUI;
}

namespace Pelorin
{
// Hands one SDL event to the developer GUI: the pointer's place, its three buttons, the wheel,
// the keys it edits with and the modifiers, typed text and the window's new size; the window
// losing the keyboard lets go of its keys. Other events are not its business.
void feedDebugGui(ZEPH::GLES2DebugUI& ui, const SDL_Event& event);

// Points the window procedure's developer-GUI hook at the renderer's developer GUI. The renderer
// makes one only while the game's developer windows are on; without one every event goes on to
// the game as before.
void installDebugGuiInput();
}
