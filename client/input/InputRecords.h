#pragma once

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The event records of the input chain, as the game interface builds them from window events.
struct KeyboardInput
{
    static constexpr std::int32_t Type = 2;
    enum Kind : std::int32_t
    {
        KeyDown = 1,
        KeyUp = 2,
    };

    std::int32_t type = Type;
    std::int32_t subtype = 0;
    std::int32_t keyCode = 0; // the window system's key code, unchanged
};

struct MouseInput
{
    static constexpr std::int32_t Type = 1;
    enum Kind : std::int32_t
    {
        LeftDown = 1,
        LeftUp = 2,
        RightDown = 3,
        RightUp = 4,
        Move = 7,
        Leave = 8,
    };

    std::int32_t type = Type;
    std::int32_t subtype = 0;
    float x = 0.0f; // client pixels
    float y = 0.0f;
};

struct TouchScreenInput
{
    static constexpr std::int32_t Type = 3;
    enum Kind : std::int32_t
    {
        Begin = 1,
        End = 2,
        Move = 3,
    };

    struct SingleTouch
    {
        std::int32_t id = 0;
        float x = 0.0f;
        float y = 0.0f;
    };

    std::int32_t type = Type;
    std::int32_t subtype = 0;
    std::vector<SingleTouch> touches;
};
}
