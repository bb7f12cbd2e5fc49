#pragma once

#include "client/input/InputHandler.h"
#include "engine/util/Singleton.h"

#include <functional>
#include <memory>
#include <vector>

namespace QUADRON
{
// The chain of input handlers: an event is offered to the handlers in ascending priority until
// one consumes it. The application creates it and adds the built-in handlers at game start.
// Main thread only.
class InputSystem : public ZEPH::Singleton<InputSystem>
{
public:
    // Offers one event to one handler.
    using Dispatch = std::function<bool(InputHandler& handler)>;

    // The built-in priorities, lowest first.
    static constexpr float RecorderPriority = 200.0f;
    static constexpr float ClientEventSenderPriority = 250.0f;
    static constexpr float CaIndicatorPriority = 250.0f;
    static constexpr float EditorPriority = 300.0f;
    static constexpr float CEGUIPriority = 500.0f;
    static constexpr float GizmoPriority = 550.0f;
    static constexpr float LegacyUIPriority = 600.0f;
    static constexpr float ScenePriority = 700.0f;
    static constexpr float DefaultPriority = 800.0f;

    InputSystem() = default;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // A handler goes behind every handler of the same or a lower priority. Refused, with an
    // error logged, while an event is being handled.
    void addHandler(std::shared_ptr<InputHandler> handler, float priority);
    // True when a handler consumed the event. Re-entrant: a handler may dispatch an event of its
    // own, which runs the whole chain before the outer event goes on. Any callable taking a
    // handler and answering whether it consumed the event; the chain calls it directly, without
    // a type-erased wrapper per handler.
    template <typename Visitor>
    bool handleInput(const Visitor& dispatch)
    {
        const HandlingScope scope(m_nHandlingDepth);
        for (const Entry& entry : m_handlers)
        {
            if (dispatch(*entry.handler))
                return true;
        }
        return false;
    }

    bool isHandlingInput() const { return m_nHandlingDepth > 0; }
    std::size_t handlerCount() const { return m_handlers.size(); }
    // In chain order.
    InputHandler* handlerAt(std::size_t index) const { return m_handlers[index].handler.get(); }
    float priorityAt(std::size_t index) const { return m_handlers[index].priority; }

private:
    struct Entry
    {
        float priority;
        std::shared_ptr<InputHandler> handler;
    };

    // Counts the dispatches under way, also when a handler throws out of one.
    struct HandlingScope
    {
        explicit HandlingScope(int& depth)
            : depth(depth)
        {
            ++depth;
        }
        ~HandlingScope() { --depth; }
        HandlingScope(const HandlingScope&) = delete;
        HandlingScope& operator=(const HandlingScope&) = delete;
        int& depth;
    };

    int m_nHandlingDepth = 0;
    std::vector<Entry> m_handlers;
};
}
