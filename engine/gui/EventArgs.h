#pragma once

#include <cstdint>

namespace ZEPH
{
class GUIWindow;
struct Touch;

// The arguments of engine GUI events. Widgets fire them by reference; the subscribers and then
// the global event hook read them by their class.
class EventArgs
{
public:
    virtual ~EventArgs() = default;

    // Raised once for every subscriber that answered true. Kept in the root, where window
    // arguments have it first, so that firing arguments of any kind counts safely.
    std::uint32_t handled = 0;
};

class WindowEventArgs : public EventArgs
{
public:
    explicit WindowEventArgs(GUIWindow* firingWindow, std::uint64_t touchId = 0)
        : window(firingWindow)
        , value(touchId)
    {
    }

    GUIWindow* window;
    // The 64-bit value after the window: the id of the touch that caused the event; 0 otherwise.
    std::uint64_t value;
};

class MouseEventArgs : public WindowEventArgs
{
public:
    MouseEventArgs(GUIWindow* firingWindow, std::uint64_t touchId, float screenX, float screenY)
        : WindowEventArgs(firingWindow, touchId)
        , x(screenX)
        , y(screenY)
    {
    }

    // Screen pixels.
    float x;
    float y;
    float first = 0.0f;
    float second = 0.0f;
};

class TouchEventArgs : public WindowEventArgs
{
public:
    TouchEventArgs(GUIWindow* firingWindow, Touch* touchRecord)
        : WindowEventArgs(firingWindow)
        , touch(touchRecord)
    {
    }

    Touch* touch;
};

class ScrollEventArgs : public EventArgs
{
public:
    explicit ScrollEventArgs(float scrollOffset)
        : offset(scrollOffset)
    {
    }

    float offset;
};

class EditInputArgs : public WindowEventArgs
{
public:
    EditInputArgs(GUIWindow* firingWindow, std::int32_t kind)
        : WindowEventArgs(firingWindow)
        , inputKind(kind)
    {
    }

    std::int32_t inputKind;
};
}
