#include "client/input/InputSystem.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace QUADRON
{
bool InputHandler::handleTouch(TouchScreenInput&) { return false; }
bool InputHandler::handleKeyboard(KeyboardInput&) { return false; }
bool InputHandler::handleMouse(MouseInput&) { return false; }

void InputSystem::addHandler(std::shared_ptr<InputHandler> handler, float priority)
{
    if (isHandlingInput())
    {
        ZEPH_LOG_ERROR("Cannot add input handler when InputSystem is handling an input");
        return;
    }
    const auto after = std::upper_bound(m_handlers.begin(), m_handlers.end(), priority,
                                        [](float value, const Entry& entry) { return value < entry.priority; });
    m_handlers.insert(after, Entry{priority, std::move(handler)});
}
}
