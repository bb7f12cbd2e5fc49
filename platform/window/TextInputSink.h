#pragma once

#include <functional>

union SDL_Event;

namespace Platform
{
// The one text field that is being typed into, if any. While a sink is set, the shell hands it
// every key and text event before (and instead of) the game's key bindings; the sink answers
// whether it took the event.
using TextInputSink = std::function<bool(const SDL_Event&)>;

void setTextInputSink(TextInputSink sink);
void clearTextInputSink();
bool hasTextInputSink();
// False when no sink is set or it left the event alone.
bool routeToTextInput(const SDL_Event& event);
}
