#pragma once

#include "engine/gui/Touch.h"
#include "engine/util/Singleton.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
// The fingers the input layer tracks, one slot each. Told of every destroyed window, so that no
// touch routes to a window after it is gone. Main thread only.
class TouchManager : public Singleton<TouchManager>
{
public:
    static constexpr std::int32_t MaxTouches = 10;

    // A new touch in a free slot, or null when every slot is taken.
    Touch* createTouch(std::uint64_t touchId, const Vector2& point, GUIWindow* window, std::int32_t type);
    // The live touch of the platform id, or null.
    Touch* findTouch(std::uint64_t touchId);
    // The slot becomes free; a touch of another manager is ignored.
    void releaseTouch(Touch* touch);
    // Every touch routed to the window loses it.
    void onWindowDestroyed(const GUIWindow* window);

private:
    std::array<Touch, MaxTouches> m_touches;
    std::array<bool, MaxTouches> m_inUse{};
};
}
