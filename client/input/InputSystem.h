#pragma once

#include "client/input/DispatchCallable.h"
#include "client/input/InputHandler.h"
#include "engine/gui/TouchManager.h"
#include "engine/util/Singleton.h"

#include <memory>
#include <utility>
#include <vector>

struct lua_State;

namespace LUA_REGISTER
{
class LuaFunctionRef;
}

namespace QUADRON
{
// The chain of input handlers: an event is offered to the handlers in ascending priority until
// one consumes it. The application creates it and adds the built-in handlers at game start;
// scripts add and remove handlers of their own. Handlers are added and removed only while no
// event is being handled. Main thread only.
class InputSystem : public ZEPH::Singleton<InputSystem>
{
public:
    // The built-in priorities, lowest first.
    static constexpr float RecorderPriority = 200.0f;
    static constexpr float ClientEventSenderPriority = 250.0f;
    static constexpr float CaIndicatorPriority = 250.0f;
    static constexpr float EditorPriority = 300.0f;
    // The actor editor's gizmo input, while an actor editor lives.
    static constexpr float ActorEditorGizmoPriority = 380.0f;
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

    // Offers one event record to the chain, through the operation of its type, and only to the
    // handlers that take its kind. True when a handler consumed it. The kind is read again before
    // each handler: one may change the sub-type of the record it is given; so are a touch move's
    // fingers, for the handlers that move only some. Re-entrant: a handler
    // may dispatch an event of its own, which runs the whole chain before the outer event goes on.
    template <typename Record>
    bool handleEvent(Record& record)
    {
        const auto dispatch = [&record](InputHandler& handler) { return offerRecord(handler, record); };
        const DispatchScope scope(*this, DispatchCallable::borrow(dispatch));
        // Adding and removing are refused until the dispatch ends, so the list stays as it is.
        const std::size_t count = m_handlers.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const Entry& entry = m_handlers[i];
            // Until a handler replaces it, the current dispatch is this one: called directly.
            if (m_current.ownsEvent())
            {
                if ((entry.kinds & m_current.kinds()) != 0 && offerReplacement(*entry.handler))
                    return true;
            }
            else if ((entry.kinds & InputKind::of(record)) != 0 && mayAct(entry, record) && dispatch(*entry.handler))
                return true;
        }
        return false;
    }

    // Replaces the event being dispatched: every later handler of this dispatch gets its own copy
    // of this event, through the operation of its kind. Refused, with an error logged, when no
    // event is being handled.
    void changeInput(const TouchScreenInput& input);
    void changeInput(const KeyboardInput& input);
    void changeInput(const MouseInput& input);

    // Takes the native handler out of the chain; false when it is not there. While an event is
    // being handled it stays in the chain until the outermost dispatch ends.
    bool removeHandler(const InputHandler* handler);

    bool isHandlingInput() const { return !m_current.empty(); }
    std::size_t handlerCount() const { return m_handlers.size(); }
    // In chain order.
    InputHandler* handlerAt(std::size_t index) const { return m_handlers[index].handler.get(); }
    float priorityAt(std::size_t index) const { return m_handlers[index].priority; }

    // What the script class offers. The event table at idx by its "type" (1 mouse, 2 keyboard,
    // 3 touch): dispatched through the whole chain, or false for another type.
    bool luaHandleInput(lua_State* L, int idx);
    // The same for changeInput; another type does nothing.
    void luaChangeInput(lua_State* L, int idx);
    // Wraps the table at idx in a script handler; the handler goes when its script state
    // closes. Refused while an event is being handled.
    void luaAddHandler(lua_State* L, int idx, float priority);
    // Removes every script handler of the table at idx. Refused while an event is being handled.
    void luaRemoveHandler(lua_State* L, int idx);

private:
    struct Entry
    {
        float priority;
        FingerKinds movedFingers;
        InputKinds kinds;
        std::shared_ptr<InputHandler> handler;
    };

    // Whether the entry's handler may act on the record: a touch move only when the handler moves
    // one of its fingers.
    template <typename Record>
    static bool mayAct(const Entry& /*entry*/, const Record& /*record*/)
    {
        return true;
    }
    static bool mayAct(const Entry& entry, const TouchScreenInput& input)
    {
        return entry.movedFingers == AllFingerKinds || input.subtype != TouchScreenInput::Move ||
               (fingerKindsOf(input) & entry.movedFingers) != 0;
    }
    // Of every finger of the record; every kind for a record without fingers. Inline: asked
    // before the handlers that move only some fingers, on every move.
    static FingerKinds fingerKindsOf(const TouchScreenInput& input)
    {
        if (input.touches.empty())
            return AllFingerKinds;
        const ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
        if (touches == nullptr)
            return FingerKind::Unrecorded;
        FingerKinds kinds = 0;
        for (const TouchScreenInput::SingleTouch& finger : input.touches)
        {
            const ZEPH::Touch* touch = touches->getTouch(finger.id);
            kinds |= touch != nullptr ? FingerKind::ofRecordType(touch->getType()) : FingerKind::Unrecorded;
        }
        return kinds;
    }

    // Makes a dispatch the current one for its lifetime and puts the outer one back after it, also
    // when a handler throws; the outermost end erases the handlers whose script state closed
    // meanwhile. Inline: every event opens one.
    class DispatchScope
    {
    public:
        DispatchScope(InputSystem& system, const DispatchCallable& dispatch)
            : m_system(system)
            , m_saved(std::exchange(system.m_current, dispatch))
        {
        }
        ~DispatchScope()
        {
            m_system.m_current = std::move(m_saved);
            if (m_system.m_bHasDeadHandlers && m_system.m_current.empty())
                m_system.eraseDeadHandlers();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        InputSystem& m_system;
        DispatchCallable m_saved;
    };

    // Offers the event that changeInput set: through a copy of the dispatch, so that the event
    // outlives the call when the handler replaces it again.
    bool offerReplacement(InputHandler& handler) const;
    void replaceDispatch(std::shared_ptr<const DispatchCallable::Replacement> replacement);
    // Of the state that is closing: removed, or marked dead while an event is being handled.
    void onScriptStateClosing(const LUA_REGISTER::LuaFunctionRef& table);
    void removeScriptHandlers(const LUA_REGISTER::LuaFunctionRef& table);
    void eraseDeadHandlers();

    DispatchCallable m_current;
    std::vector<Entry> m_handlers;
    bool m_bHasDeadHandlers = false;
    // Native handlers removed during a dispatch.
    std::vector<const InputHandler*> m_removedHandlers;
};
}
