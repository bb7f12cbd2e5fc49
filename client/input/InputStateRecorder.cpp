#include "client/input/InputStateRecorder.h"

#include "engine/gui/KeyEventDispatcher.h"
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

InputKinds InputStateRecorder::handledKinds() const
{
    return InputKind::touch({TouchScreenInput::Begin}) | InputKind::allOf(InputType::Keyboard) |
           InputKind::mouse({MouseInput::LeftDown, MouseInput::LeftUp, MouseInput::RightDown, MouseInput::RightUp,
                             MouseInput::Leave});
}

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
    ZEPH::KeyEventDispatcher* dispatcher = ZEPH::KeyEventDispatcher::Instance();
    if (input.subtype == KeyboardInput::KeyDown)
    {
        if (dispatcher != nullptr)
            dispatcher->keyDown(*binding);
        KeyBinding::setKeyPressingByCode(*binding, true);
    }
    else if (input.subtype == KeyboardInput::KeyUp)
    {
        if (dispatcher != nullptr)
            dispatcher->keyUp(*binding);
        KeyBinding::setKeyPressingByCode(*binding, false);
    }
    return false;
}

bool InputStateRecorder::handleMouse(MouseInput& input)
{
    if (input.subtype == MouseInput::LeftDown || input.subtype == MouseInput::RightDown)
        recordPress(input.position.x, input.position.y);
    ZEPH::KeyEventDispatcher* buttons = ZEPH::KeyEventDispatcher::Instance();
    if (buttons == nullptr)
        return false;
    const std::int32_t x = toPixel(input.position.x);
    const std::int32_t y = toPixel(input.position.y);
    switch (input.subtype)
    {
    case MouseInput::LeftDown:
        buttons->mouseDown(0, x, y);
        break;
    case MouseInput::LeftUp:
        buttons->mouseUp(0, x, y);
        break;
    case MouseInput::RightDown:
        buttons->mouseDown(1, x, y);
        break;
    case MouseInput::RightUp:
        buttons->mouseUp(1, x, y);
        break;
    case MouseInput::Leave:
        buttons->mouseUp(0, x, y);
        buttons->mouseUp(1, x, y);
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
