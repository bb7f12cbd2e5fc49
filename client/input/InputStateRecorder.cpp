#include "client/input/InputStateRecorder.h"

#include "client/input/InputListeners.h"
#include "logic/world/GameSettings.h"
#include "logic/world/KeyBinding.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QUADRON
{
namespace
{
// A script's event may carry any float, the invalid point among them: a cast would be undefined
// outside the integer range.
std::int32_t toPixel(float coordinate)
{
    if (std::isnan(coordinate))
        return 0;
    // The largest float below 2^31 is 2^31 - 128.
    return static_cast<std::int32_t>(std::clamp(coordinate, -2147483648.0f, 2147483520.0f));
}

InputStateRecorder::GameSettingsSource& gameSettingsSource()
{
    static InputStateRecorder::GameSettingsSource s_source;
    return s_source;
}
}

void InputStateRecorder::setGameSettingsSource(GameSettingsSource source) { gameSettingsSource() = std::move(source); }

bool InputStateRecorder::handleTouch(TouchScreenInput& input)
{
    if (input.subtype == TouchScreenInput::Begin && !input.touches.empty())
        recordPress(input.touches.front().position.x, input.touches.front().position.y);
    return false;
}

bool InputStateRecorder::handleKeyboard(KeyboardInput& input)
{
    const GameSettingsSource& source = gameSettingsSource();
    const GameSettings* settings = source ? source() : nullptr;
    if (settings == nullptr)
        return false;
    const std::optional<std::int32_t> binding = settings->findKeyCodeByDeviceKey(input.code);
    if (!binding)
        return false;
    if (input.subtype == KeyboardInput::KeyDown)
    {
        KeyListenerList::get().keyDown(*binding);
        KeyBinding::setKeyPressingByCode(*binding, true);
    }
    else if (input.subtype == KeyboardInput::KeyUp)
    {
        KeyListenerList::get().keyUp(*binding);
        KeyBinding::setKeyPressingByCode(*binding, false);
    }
    return false;
}

bool InputStateRecorder::handleMouse(MouseInput& input)
{
    MouseListenerList& mouse = MouseListenerList::get();
    const std::int32_t x = toPixel(input.position.x);
    const std::int32_t y = toPixel(input.position.y);
    switch (input.subtype)
    {
    case MouseInput::LeftDown:
        mouse.press(0, x, y);
        recordPress(input.position.x, input.position.y);
        break;
    case MouseInput::LeftUp:
        mouse.release(0, x, y);
        break;
    case MouseInput::RightDown:
        mouse.press(1, x, y);
        recordPress(input.position.x, input.position.y);
        break;
    case MouseInput::RightUp:
        mouse.release(1, x, y);
        break;
    case MouseInput::Leave:
        mouse.release(0, x, y);
        mouse.release(1, x, y);
        break;
    default:
        break;
    }
    return false;
}

void InputStateRecorder::recordPress(float x, float y)
{
    m_fLastPressedX = x;
    m_fLastPressedY = y;
}
}
