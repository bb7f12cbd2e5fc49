#include "client/input/InputSystem.h"

#include "client/input/LuaInputHandler.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QUADRON
{
namespace
{
// An event set by changeInput: each handler is offered a copy of its own, so what one handler
// takes out of it is still there for the next.
template <typename Record>
class ReplacedEvent final : public InputReplacement
{
public:
    explicit ReplacedEvent(const Record& record) : m_record(record) {}

    bool offer(InputHandler& handler) const override
    {
        Record copy = m_record;
        return offerRecord(handler, copy);
    }

    InputKinds kinds() const override { return InputKind::of(m_record); }

private:
    Record m_record;
};
}

bool InputHandler::handleTouch(TouchScreenInput&) { return false; }
bool InputHandler::handleKeyboard(KeyboardInput&) { return false; }
bool InputHandler::handleMouse(MouseInput&) { return false; }
InputKinds InputHandler::handledKinds() const { return AllInputKinds; }
FingerKinds InputHandler::movedFingerKinds() const { return AllFingerKinds; }

void InputSystem::addHandler(std::shared_ptr<InputHandler> handler, float priority)
{
    if (handler == nullptr)
    {
        ZEPH_LOG_ERROR("Cannot add a null input handler");
        return;
    }
    // A NaN orders against no priority: the chain would no longer be sorted for the search below.
    if (std::isnan(priority))
    {
        ZEPH_LOG_ERROR("Cannot add an input handler at a priority that is not a number");
        return;
    }
    if (isHandlingInput())
    {
        // Inserting now would shift the entries under the running dispatch.
        m_addedHandlers.emplace_back(std::move(handler), priority);
        m_bChainChanged = true;
        return;
    }
    insertHandler(std::move(handler), priority);
}

void InputSystem::insertHandler(std::shared_ptr<InputHandler> handler, float priority)
{
    const auto after = std::upper_bound(m_handlers.begin(), m_handlers.end(), priority,
                                        [](float value, const Entry& entry) { return value < entry.priority; });
    const InputKinds kinds = handler->handledKinds();
    const FingerKinds movedFingers = handler->movedFingerKinds();
    const InputKinds fingerMoveKinds =
        movedFingers == AllFingerKinds ? 0 : kinds & InputKind::of(InputType::TouchScreen, TouchScreenInput::Move);
    m_handlers.insert(after, Entry{priority, movedFingers, kinds & ~fingerMoveKinds, fingerMoveKinds, std::move(handler)});
}

bool InputSystem::offerReplacementFrom(const Entry* entry, const Entry* end) const
{
    InputKinds kinds = m_pReplacement->kinds();
    for (; entry != end; ++entry)
    {
        if ((entry->kinds & kinds) == 0 && (entry->fingerMoveKinds & kinds) == 0)
            continue;
        if (offerReplacement(*entry->handler))
            return true;
        kinds = m_pReplacement->kinds();
    }
    return false;
}

bool InputSystem::offerReplacement(InputHandler& handler) const
{
    const std::shared_ptr<const InputReplacement> current = m_pReplacement;
    return current->offer(handler);
}

void InputSystem::replaceDispatch(std::shared_ptr<const InputReplacement> replacement)
{
    if (!isHandlingInput())
    {
        ZEPH_LOG_ERROR("Cannot change input when InputSystem is not handling an input");
        return;
    }
    m_pReplacement = std::move(replacement);
}

void InputSystem::changeInput(const TouchScreenInput& input)
{
    replaceDispatch(std::make_shared<ReplacedEvent<TouchScreenInput>>(input));
}

void InputSystem::changeInput(const KeyboardInput& input)
{
    replaceDispatch(std::make_shared<ReplacedEvent<KeyboardInput>>(input));
}

void InputSystem::changeInput(const MouseInput& input)
{
    replaceDispatch(std::make_shared<ReplacedEvent<MouseInput>>(input));
}

void InputSystem::removeScriptHandlers(const LUA_REGISTER::LuaFunctionRef& table)
{
    std::erase_if(m_handlers, [&table](const Entry& entry) {
        const auto* script = dynamic_cast<const LuaInputHandler*>(entry.handler.get());
        return script != nullptr && script->getTable() == table;
    });
}

void InputSystem::onScriptStateClosing(const LUA_REGISTER::LuaFunctionRef& table)
{
    if (!isHandlingInput())
    {
        removeScriptHandlers(table);
        return;
    }
    ZEPH_LOG_ERROR("Cannot remove input handler when InputSystem is handling an input");
    // Left in the chain they would call into a closed state: they answer false until the
    // outermost dispatch ends and erases them.
    for (const Entry& entry : m_handlers)
    {
        auto* script = dynamic_cast<LuaInputHandler*>(entry.handler.get());
        if (script != nullptr && script->getTable() == table)
        {
            script->markDead();
            m_bChainChanged = true;
        }
    }
}

bool InputSystem::removeHandler(const InputHandler* handler)
{
    if (handler == nullptr)
        return false;
    const auto waiting = std::find_if(m_addedHandlers.begin(), m_addedHandlers.end(),
                                      [handler](const auto& added) { return added.first.get() == handler; });
    if (waiting != m_addedHandlers.end())
    {
        m_addedHandlers.erase(waiting);
        return true;
    }
    const auto found =
        std::find_if(m_handlers.begin(), m_handlers.end(), [handler](const Entry& e) { return e.handler.get() == handler; });
    if (found == m_handlers.end())
        return false;
    if (isHandlingInput())
    {
        // Erasing now would shift the entries under the running dispatch.
        m_removedHandlers.push_back(handler);
        m_bChainChanged = true;
        return true;
    }
    m_handlers.erase(found);
    return true;
}

void InputSystem::settleChain()
{
    m_bChainChanged = false;
    const std::vector<const InputHandler*> removed = std::exchange(m_removedHandlers, {});
    std::erase_if(m_handlers, [&removed](const Entry& entry) {
        const auto* script = dynamic_cast<const LuaInputHandler*>(entry.handler.get());
        return (script != nullptr && script->isDead()) ||
               std::find(removed.begin(), removed.end(), entry.handler.get()) != removed.end();
    });
    for (auto& [handler, priority] : std::exchange(m_addedHandlers, {}))
        insertHandler(std::move(handler), priority);
}
}
