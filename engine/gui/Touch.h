#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Vector2.h"
#include "engine/script/ScriptHandled.h"

#include <cstdint>

namespace CEGUI
{
class Window;
}

namespace ZEPH
{
class GUIWindow;

// One finger that a handler has taken, from its first contact to its release: who owns it, the
// window it pressed, its points and whether it has stopped being a click. Points are in the
// owner's coordinates: logic coordinates for the GUI, scene-window pixels for a touch of type 1,
// client pixels for the scene. Scripts hold a touch by handle: one kept past its finger's
// release raises an error instead of reaching the freed record.
struct Touch : public LUA_REGISTER::ScriptHandled<Touch>
{
public:
    // The owner kinds.
    static constexpr std::int32_t TypeGUI = 0;
    static constexpr std::int32_t TypeSceneWindow = 1;
    static constexpr std::int32_t TypeScene = 2;
    static constexpr std::int32_t TypeOther = 3;

    Touch() = default;
    // No points yet, flags clear, no windows, in no slot.
    Touch(std::int32_t type, std::int32_t timeStamp) : m_type(type), m_timeStamp(timeStamp) {}
    // A touch pressed at a point on a window, as the GUI's routing handles it.
    Touch(std::int32_t slot, std::int64_t id, const Vector2& point, GUIWindow* window, std::int32_t type = TypeGUI)
        : m_type(type)
        , m_pWindow(window)
        , m_bHasPoint(true)
        , m_startPoint(point)
        , m_touchPoint(point)
        , m_prevPoint(point)
        , m_index(slot)
        , m_id(id)
    {
    }

    // Null also while that window is being destroyed (engine/guisystem/TouchManagerTick.cpp).
    GUIWindow* getWindow() const;
    void setWindow(GUIWindow* window) { m_pWindow = window; }
    CEGUI::Window* getCEGUIWindow() const { return m_pCEGUIWindow; }
    void setCEGUIWindow(CEGUI::Window* window) { m_pCEGUIWindow = window; }
    // Clears the engine window and the GUI-library window that are this window.
    void forgetWindow(const void* window);

    // The first point is the start point too. The moved flag is set once the start point lies
    // farther than threshold from the current one, and stays.
    void setTouchPoint(const Vector2& point, float threshold);
    // The finger moved, without the moved test.
    void moveTo(const Vector2& point)
    {
        m_prevPoint = m_touchPoint;
        m_touchPoint = point;
    }
    const Vector2& getTouchPoint() const { return m_touchPoint; }
    const Vector2& getStartPoint() const { return m_startPoint; }
    const Vector2& getPrevPoint() const { return m_prevPoint; }
    const Vector2& getRawPoint() const { return m_rawPoint; }
    void setRawPoint(const Vector2& point) { m_rawPoint = point; }

    std::int32_t getType() const { return m_type; }
    void setTouchType(std::int32_t type) { m_type = type; }
    std::int32_t getIndex() const { return m_index; }
    void setIndex(std::int32_t index) { m_index = index; }
    std::int32_t getSlotIndex() const { return m_index; }
    std::int64_t getTouchId() const { return m_id; }
    void setTouchId(std::int64_t id) { m_id = id; }
    std::int32_t getTimeStamp() const { return m_timeStamp; }
    void setTimeStamp(std::int32_t timeStamp) { m_timeStamp = timeStamp; }
    // Milliseconds from the time stamp to now, both read from the engine's 32-bit clock: counted
    // round the clock's wrap (at 2^31 ms as an int, 2^32 as it runs), and for a stamp a script
    // set anywhere, without leaving the int range. A stamp later than now is held no time.
    std::int32_t heldMilliseconds(std::int32_t now) const
    {
        const auto held = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                                    static_cast<std::uint32_t>(m_timeStamp));
        return held > 0 ? held : 0;
    }

    bool getLongTouchFlag() const { return m_bLongTouch; }
    void setLongTouchFlag(bool longTouch) { m_bLongTouch = longTouch; }
    bool getScrollCancelFlag() const { return m_bScrollCancel; }
    void setScrollCancelFlag(bool cancel) { m_bScrollCancel = cancel; }
    bool isMoved() const { return m_bMoved; }
    // Neither moved nor held long.
    bool isClick() const { return !m_bMoved && !m_bLongTouch; }

    const GUIString& getText() const { return m_text; }

private:
    std::int32_t m_type = TypeGUI;
    GUIString m_text;
    GUIWindow* m_pWindow = nullptr;
    // Engine milliseconds of the creation or the last accepted move.
    std::int32_t m_timeStamp = 0;
    bool m_bHasPoint = false;
    Vector2 m_startPoint{0.0f, 0.0f};
    Vector2 m_touchPoint{0.0f, 0.0f};
    Vector2 m_prevPoint{0.0f, 0.0f};
    // The latest position in client pixels, as the event gave it.
    Vector2 m_rawPoint{0.0f, 0.0f};
    bool m_bLongTouch = false;
    bool m_bScrollCancel = false;
    // The manager's slot, -1 outside one.
    std::int32_t m_index = -1;
    std::int64_t m_id = 0;
    bool m_bMoved = false;
    CEGUI::Window* m_pCEGUIWindow = nullptr;
};
}
