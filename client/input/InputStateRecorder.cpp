#include "client/input/InputStateRecorder.h"

#include "client/input/InputListeners.h"
#include "logic/world/GameSettings.h"
#include "logic/world/KeyBinding.h"

#include <utility>

namespace QUADRON
{
namespace
{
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
        recordPress(input.touches.front().x, input.touches.front().y);
    return false;
}

bool InputStateRecorder::handleKeyboard(KeyboardInput& input)
{
    const GameSettingsSource& source = gameSettingsSource();
    const GameSettings* settings = source ? source() : nullptr;
    if (settings == nullptr)
        return false;
    const std::optional<std::int32_t> binding = settings->findKeyCodeByDeviceKey(input.keyCode);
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
    const auto x = static_cast<std::int32_t>(input.x);
    const auto y = static_cast<std::int32_t>(input.y);
    switch (input.subtype)
    {
    case MouseInput::LeftDown:
        mouse.press(0, x, y);
        recordPress(input.x, input.y);
        break;
    case MouseInput::LeftUp:
        mouse.release(0, x, y);
        break;
    case MouseInput::RightDown:
        mouse.press(1, x, y);
        recordPress(input.x, input.y);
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
