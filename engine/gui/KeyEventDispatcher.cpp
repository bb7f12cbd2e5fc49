/*
 * Passes each key or mouse event to the registered listeners in turn and stops at the first
 * non-zero answer, which the caller gets back. The event methods share one loop, offer, and differ
 * in the listener method their lambda calls. Button events also record the pressed state that
 * isMouseButtonDown reads.
 */
#include "engine/gui/KeyEventDispatcher.h"

#include <algorithm>

namespace ZEPH
{
void KeyEventDispatcher::removeListener(KeyEventListener* listener) { std::erase(m_listeners, listener); }

template <typename Offer>
std::int32_t KeyEventDispatcher::offer(Offer&& call)
{
    for (KeyEventListener* listener : m_listeners)
    {
        if (const std::int32_t result = call(*listener))
            return result;
    }
    return 0;
}

std::int32_t KeyEventDispatcher::keyDown(std::int32_t key)
{
    return offer([key](KeyEventListener& listener) { return listener.keyDown(key); });
}

std::int32_t KeyEventDispatcher::keyUp(std::int32_t key)
{
    return offer([key](KeyEventListener& listener) { return listener.keyUp(key); });
}

std::int32_t KeyEventDispatcher::mouseDown(std::int32_t button, std::int32_t x, std::int32_t y)
{
    const std::int32_t result =
        offer([button, x, y](KeyEventListener& listener) { return listener.mouseDown(button, x, y); });
    // Written after the offer, so a listener that asks isMouseButtonDown during its own mouseDown
    // still gets the state from before this press.
    m_pressed[button] = true;
    return result;
}

std::int32_t KeyEventDispatcher::mouseUp(std::int32_t button, std::int32_t x, std::int32_t y)
{
    const std::int32_t result = offer([button, x, y](KeyEventListener& listener) { return listener.mouseUp(button, x, y); });
    m_pressed[button] = false;
    return result;
}

std::int32_t KeyEventDispatcher::mouseMove(std::int32_t x, std::int32_t y)
{
    return offer([x, y](KeyEventListener& listener) { return listener.mouseMove(x, y); });
}

bool KeyEventDispatcher::isMouseButtonDown(std::int32_t button) const
{
    // find, unlike operator[], adds no entry for an unknown button.
    const auto found = m_pressed.find(button);
    return found != m_pressed.end() && found->second;
}
}
