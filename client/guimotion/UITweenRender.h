#pragma once

#include "engine/guiwidget/GUIWindowRef.h"

#include <cstdint>
#include <map>
#include <vector>

struct lua_State;

namespace ZEPH
{
class GUIWindow;
}

namespace QUADRON
{
// Moves window properties ("X", "Y", "Width", "Hight" and "Alpha") towards target values over
// a number of game ticks. One instance for the process; main thread only.
class UITweenRender
{
public:
    static UITweenRender* Instance();

    // The list at idx of L, from element 1 to the first gap, each with "name" and "targetValue";
    // a null window, or one already tweening, is ignored.
    void uiTweenTo(ZEPH::GUIWindow* window, lua_State* L, int idx, std::int32_t length, std::int32_t tick);
    // The frame's step at the world's tick counter plus the partial tick.
    void render(std::int32_t tick, float partialTick);

    bool isTweening(const ZEPH::GUIWindow* window) const { return window != nullptr && m_tweens.count(window->getId()) != 0; }

private:
    enum class Kind : std::uint8_t { X, Y, Width, Height, Alpha, Other };
    // Only what the steps read: a script's texts are not kept past the call.
    struct Pair
    {
        // The target as read once: (scale, offset), or the alpha in scale.
        Kind kind = Kind::Other;
        float targetScale = 0.0f;
        float targetOffset = 0.0f;
    };
    struct Tween
    {
        ZEPH::GUIWindowRef window;
        std::int32_t length = 0;
        std::int32_t start = 0;
        float previousElapsed = 0.0f;
        std::vector<Pair> pairs;
    };

    // From the list element at index element of L; the target is read only for a known name.
    static Pair makePair(lua_State* L, int element);
    // Moves one pair; true when it is finished.
    static bool step(ZEPH::GUIWindow& window, const Pair& pair, float elapsed, float previousElapsed, std::int32_t length);

    // By the windows' serial ids.
    std::map<std::int32_t, Tween> m_tweens;
};
}
