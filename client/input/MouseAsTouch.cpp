#include "client/input/MouseAsTouch.h"

namespace QUADRON
{
namespace
{
struct Row
{
    std::int32_t touchSubtype;
    std::int32_t firstFinger;
    std::int32_t fingerCount;
};

// The row of a mouse sub-type; a finger count of 0 for one that has none.
Row rowOf(std::int32_t mouseSubtype)
{
    switch (mouseSubtype)
    {
    case MouseInput::LeftDown:
        return {TouchScreenInput::Begin, 0, 1};
    case MouseInput::LeftUp:
        return {TouchScreenInput::End, 0, 1};
    case MouseInput::RightDown:
        return {TouchScreenInput::Begin, 1, 1};
    case MouseInput::RightUp:
        return {TouchScreenInput::End, 1, 1};
    case MouseInput::Move:
        return {TouchScreenInput::Move, 0, 2};
    case MouseInput::Leave:
        return {TouchScreenInput::Cancel, 0, 2};
    case MouseInput::Zoom:
        return {TouchScreenInput::Zoom, 0, 1};
    default:
        return {0, 0, 0};
    }
}
}

InputKinds mouseKindsOf(MouseTouchRows rows)
{
    InputKinds kinds = 0;
    for (std::int32_t subtype = 1; subtype <= static_cast<std::int32_t>(rows); ++subtype)
        if (rowOf(subtype).fingerCount != 0)
            kinds |= InputKind::of(InputType::Mouse, subtype);
    return kinds;
}

bool mouseToTouch(const MouseInput& mouse, MouseTouchRows rows, TouchScreenInput& touch)
{
    if (mouse.subtype > static_cast<std::int32_t>(rows))
        return false;
    const Row row = rowOf(mouse.subtype);
    if (row.fingerCount == 0)
        return false;
    touch.subtype = row.touchSubtype;
    touch.touches.clear();
    for (std::int32_t i = 0; i < row.fingerCount; ++i)
        touch.touches.push_back({row.firstFinger + i, mouse.position});
    return true;
}
}
