#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Vector2.h"

#include <cstdint>

namespace ZEPH
{
class GUIWindow;

// Fired on the owner as its content moves; the scrolling widgets fire it of their own too.
inline const GUIString ScrollMoveChangeEvent("ScrollMoveChange");

// Finger scrolling of a scrollable widget along one axis: the content follows the finger once
// it has moved a pixel, rubber-bands past either end, coasts after the finger lifts and springs
// back into range. The owner forwards its touch handlers and its per-frame update, and scrolls
// by the position returned, which lies in [min(limit, 0), 0] at rest. While it drags, the
// scroller holds the GUI system's drag capture. Fires "ScrollMoveChange" on the owner.
class GUIDragScroller
{
public:
    explicit GUIDragScroller(GUIWindow* owner)
        : m_owner(owner)
    {
    }

    void OnTouchDown(const Vector2& point);
    // Fires the move on the owner, whose handlers may free it: the owner reads itself afterwards
    // only where it still stands (TouchEventWatch).
    float OnTouchMove(const Vector2& point, float limit);
    void OnTouchUp();
    void OnMotionRelease();
    // Once per frame; the elapsed time is not used.
    float Update(float elapsed, float limit);

    void setHorizontal(bool horizontal) { m_horizontal = horizontal ? 1 : 0; }
    float getPosition() const { return m_position; }
    // The owner moved its content itself (an offset set by a script, a page put in place).
    void setPosition(float position) { m_position = position; }
    float getVelocity() const { return m_velocity; }
    bool isCaptured() const { return m_captured; }

private:
    // Clears the touch when no touch is routed, it is lifting, or it left the owner.
    void CheckTouchStillValid();
    void ReleaseCapture();
    void FireMoveChange();

    GUIWindow* m_owner;
    bool m_touching = false;
    // The touch went down on the owner: only such a touch may drag.
    bool m_tracking = false;
    bool m_moved = false;
    bool m_captured = false;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    float m_velocity = 0.0f;
    float m_position = 0.0f;
    std::int32_t m_horizontal = 0;
};
}
