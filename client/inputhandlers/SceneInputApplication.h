#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>
#include <functional>

namespace QUADRON
{
// What the scene handler reads of the application, which lives above the handlers: the
// application fills it when it builds the chain; tests put their own in. Unset values answer as
// an application that never changed them: a free cursor, no window, scale 1, mode 1, no
// debugging, and a cursor that nothing moves.
struct SceneInputApplication
{
    static constexpr std::int32_t MouseLocked = 2;

    std::function<std::int32_t()> mouseState;
    std::function<ZEPH::Vector2()> windowSize;
    // The factor of the scene's touch thresholds; read once, at the first threshold's use.
    std::function<float()> scale;
    std::function<std::int32_t()> mode;
    std::function<bool()> debugging;
    // Puts the system cursor on a point of the window's client area.
    std::function<void(std::int32_t x, std::int32_t y)> moveCursor;

    std::int32_t getMouseState() const { return mouseState ? mouseState() : 1; }
    ZEPH::Vector2 getWindowSize() const { return windowSize ? windowSize() : ZEPH::Vector2(0.0f, 0.0f); }
    float getScale() const { return scale ? scale() : 1.0f; }
    std::int32_t getMode() const { return mode ? mode() : 1; }
    bool isDebugging() const { return debugging && debugging(); }
};
}
