/*
 * Holds one process-wide sink and passes it key and text events; the sink's answer tells the
 * caller whether the event is used up.
 */
#include "platform/window/TextInputSink.h"

#include <SDL2/SDL.h>

#include <utility>

namespace Platform
{
namespace
{
// A function-local static is built on first use, so no start-up order matters.
TextInputSink& currentSink()
{
    static TextInputSink sink;
    return sink;
}

bool isTypingEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        return true;
    default:
        return false;
    }
}
}

void setTextInputSink(TextInputSink sink) { currentSink() = std::move(sink); }

void clearTextInputSink() { currentSink() = nullptr; }

bool hasTextInputSink() { return static_cast<bool>(currentSink()); }

bool routeToTextInput(const SDL_Event& event)
{
    // Other events, such as the mouse's, return false without asking the sink.
    if (!currentSink() || !isTypingEvent(event))
        return false;
    // A copy: the sink may end the typing, and clear itself, while it runs.
    const TextInputSink sink = currentSink();
    return sink(event);
}
}
