#include "client/input/InputListeners.h"

#include <algorithm>

namespace QUADRON
{
KeyListenerList& KeyListenerList::get()
{
    static KeyListenerList list;
    return list;
}

void KeyListenerList::remove(KeyListener* listener) { std::erase(m_listeners, listener); }

void KeyListenerList::keyDown(std::int32_t keyCode)
{
    for (KeyListener* listener : m_listeners)
    {
        if (listener->onKeyDown(keyCode))
            return;
    }
}

void KeyListenerList::keyUp(std::int32_t keyCode)
{
    for (KeyListener* listener : m_listeners)
    {
        if (listener->onKeyUp(keyCode))
            return;
    }
}

MouseListenerList& MouseListenerList::get()
{
    static MouseListenerList list;
    return list;
}

void MouseListenerList::remove(MouseListener* listener) { std::erase(m_listeners, listener); }

void MouseListenerList::press(std::int32_t button, std::int32_t x, std::int32_t y)
{
    if (button < 0 || button >= ButtonCount)
        return;
    m_pressed[static_cast<std::size_t>(button)] = true;
    for (MouseListener* listener : m_listeners)
    {
        if (listener->onMousePressed(button, x, y))
            return;
    }
}

void MouseListenerList::release(std::int32_t button, std::int32_t x, std::int32_t y)
{
    if (button < 0 || button >= ButtonCount)
        return;
    m_pressed[static_cast<std::size_t>(button)] = false;
    for (MouseListener* listener : m_listeners)
    {
        if (listener->onMouseReleased(button, x, y))
            return;
    }
}

bool MouseListenerList::isPressed(std::int32_t button) const
{
    return button >= 0 && button < ButtonCount && m_pressed[static_cast<std::size_t>(button)];
}
}
