#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>

namespace ZEPH
{
class GUIWindow;

// One finger as the input layer tracks it: where it went down, where it is, and the window it
// is routed to. Points are logic coordinates, or scene-window pixels for a touch of type 1.
struct Touch
{
    // A touch that began on a scene window rather than on the 2-D tree.
    static constexpr std::int32_t TypeSceneWindow = 1;

    Touch() = default;
    Touch(std::int32_t slot, std::uint64_t id, const Vector2& point, GUIWindow* window, std::int32_t type = 0)
        : m_slotIndex(slot)
        , m_touchId(id)
        , m_startPoint(point)
        , m_prevPoint(point)
        , m_touchPoint(point)
        , m_type(type)
        , m_pWindow(window)
    {
    }

    // Null once the window is destroyed: whoever learns of the destruction clears it.
    GUIWindow* getWindow() const { return m_pWindow; }
    void setWindow(GUIWindow* window) { m_pWindow = window; }
    const Vector2& getTouchPoint() const { return m_touchPoint; }
    const Vector2& getStartPoint() const { return m_startPoint; }
    const Vector2& getPrevPoint() const { return m_prevPoint; }
    // The finger moved: the current point becomes the previous one.
    void moveTo(const Vector2& point)
    {
        m_prevPoint = m_touchPoint;
        m_touchPoint = point;
    }
    std::int32_t getType() const { return m_type; }
    bool getLongTouchFlag() const { return m_bLongTouch; }
    void setLongTouchFlag(bool longTouch) { m_bLongTouch = longTouch; }
    std::uint64_t getTouchId() const { return m_touchId; }
    std::int32_t getSlotIndex() const { return m_slotIndex; }
    std::int32_t getState() const { return m_state; }
    void setState(std::int32_t state) { m_state = state; }

private:
    std::int32_t m_slotIndex = 0;
    std::uint64_t m_touchId = 0;
    Vector2 m_startPoint{0.0f, 0.0f};
    Vector2 m_prevPoint{0.0f, 0.0f};
    Vector2 m_touchPoint{0.0f, 0.0f};
    std::int32_t m_state = 0;
    std::int32_t m_type = 0;
    bool m_bLongTouch = false;
    GUIWindow* m_pWindow = nullptr;
};
}
