#pragma once

#include <cstdint>

namespace ZEPH
{
class GUIWindow;
struct Touch;

// Taken just before a window fires an event whose handlers can run scripts, which may destroy
// the window (and free it at once by cleaning the dead pool) or end the touch. Afterwards it says,
// reading neither through its pointer unless it is known to be alive, whether both are still
// there to go on with. A touch that the touch manager does not keep is taken to outlast the event.
class TouchEventWatch
{
public:
    // No window: one that is never kept.
    explicit TouchEventWatch(const GUIWindow* window, const Touch* touch = nullptr);

    // Not freed: still readable, though perhaps destroyed.
    bool windowKept() const;
    // Kept and not destroyed.
    bool windowStands() const;
    bool touchStands() const;
    bool bothStand() const { return windowStands() && touchStands(); }
    // What a caller that may go on with a destroyed window needs.
    bool windowAndTouchKept() const { return windowKept() && touchStands(); }

private:
    const GUIWindow* m_pWindow;
    // The dead pool's deletions when taken: while it is unchanged the window is not freed.
    std::uint64_t m_nDeletions;
    const Touch* m_pTouch = nullptr;
    std::int64_t m_touchId = 0;
};
}
