#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ZEPH
{
// Hears key and mouse-button events once the input-state recorder has seen them. Each answers
// non-zero when it handled the event, which ends the offer.
class KeyEventListener
{
public:
    virtual ~KeyEventListener() = default;
    virtual std::int32_t keyDown(std::int32_t key) = 0;
    virtual std::int32_t keyUp(std::int32_t key) = 0;
    virtual std::int32_t mouseDown(std::int32_t button, std::int32_t x, std::int32_t y) = 0;
    virtual std::int32_t mouseUp(std::int32_t button, std::int32_t x, std::int32_t y) = 0;
    virtual std::int32_t mouseMove(std::int32_t x, std::int32_t y) = 0;
};

// Offers key and mouse events to its listeners in the order added until one handles them, and
// keeps which mouse buttons are down (0 left, 1 right). Listeners are not owned: one removes
// itself before it goes. Created by the engine root after the touch manager. Main thread only.
class KeyEventDispatcher : public Singleton<KeyEventDispatcher>
{
public:
    void addListener(KeyEventListener* listener) { m_listeners.push_back(listener); }
    void removeListener(KeyEventListener* listener);

    // The result of the listener that handled the event, 0 when none did.
    std::int32_t keyDown(std::int32_t key);
    std::int32_t keyUp(std::int32_t key);
    // The button's pressed state follows whatever the listeners answer.
    std::int32_t mouseDown(std::int32_t button, std::int32_t x, std::int32_t y);
    std::int32_t mouseUp(std::int32_t button, std::int32_t x, std::int32_t y);
    std::int32_t mouseMove(std::int32_t x, std::int32_t y);

    // A button never pressed is up.
    bool isMouseButtonDown(std::int32_t button) const;

private:
    template <typename Offer>
    std::int32_t offer(Offer&& call);

    std::map<std::int32_t, bool, std::less<>, SA<std::pair<const std::int32_t, bool>>> m_pressed;
    std::vector<KeyEventListener*, SA<KeyEventListener*>> m_listeners;
};
}
