#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace QUADRON
{
// Who hears key-binding codes and mouse buttons once the recorder has seen them (camera
// controls, gizmos, the editor). A list offers each call to its listeners in order until one
// takes it. Process-wide lists; listeners are not owned. Main thread only.
class KeyListener
{
public:
    virtual ~KeyListener() = default;
    virtual bool onKeyDown(std::int32_t keyCode) = 0;
    virtual bool onKeyUp(std::int32_t keyCode) = 0;
};

class MouseListener
{
public:
    virtual ~MouseListener() = default;
    virtual bool onMousePressed(std::int32_t button, std::int32_t x, std::int32_t y) = 0;
    virtual bool onMouseReleased(std::int32_t button, std::int32_t x, std::int32_t y) = 0;
};

class KeyListenerList
{
public:
    static KeyListenerList& get();

    void add(KeyListener* listener) { m_listeners.push_back(listener); }
    void remove(KeyListener* listener);
    void keyDown(std::int32_t keyCode);
    void keyUp(std::int32_t keyCode);

private:
    std::vector<KeyListener*> m_listeners;
};

class MouseListenerList
{
public:
    static constexpr std::int32_t ButtonCount = 2; // 0 left, 1 right

    static MouseListenerList& get();

    void add(MouseListener* listener) { m_listeners.push_back(listener); }
    void remove(MouseListener* listener);
    // Out-of-range buttons are ignored.
    void press(std::int32_t button, std::int32_t x, std::int32_t y);
    void release(std::int32_t button, std::int32_t x, std::int32_t y);
    bool isPressed(std::int32_t button) const;

private:
    std::vector<MouseListener*> m_listeners;
    std::array<bool, ButtonCount> m_pressed{};
};
}
