#pragma once

#include "client/input/InputHandler.h"
#include "client/input/InputReplacement.h"
#include "engine/gui/TouchManager.h"
#include "engine/util/Singleton.h"

#include <cstdint>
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
// scripts add and remove handlers of their own, only while no event is being handled. The chain
// a dispatch walks stays as it is until the outermost dispatch ends. Main thread only.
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
    // error logged, at a NaN priority. While an event is being handled it joins the chain when
    // the outermost dispatch ends: what the event's scripts open (an actor editor and its gizmo
    // handler) is served from the next event on.
    void addHandler(std::shared_ptr<InputHandler> handler, float priority);

    // Offers one event record to the chain, through the operation of its type, and only to the
    // handlers that take its kind. True when a handler consumed it. The kind is read again after
    // each handler that ran: one may change the sub-type of the record it is given; a touch move's
    // fingers are read before each handler that moves only some. Re-entrant: a handler may
    // dispatch an event of its own, which runs the whole chain before the outer event goes on.
    template <typename Record>
    bool handleEvent(Record& record)
    {
        const DispatchScope scope(*this);
        // Adding and removing are refused until the dispatch ends, so the list stays where it is.
        const Entry* const end = m_handlers.data() + m_handlers.size();
        // Only a handler that ran can change the sub-type or replace the event: both are read
        // again after each one.
        std::int32_t subtype = record.subtype;
        InputKinds kinds = InputKind::of(record);
        for (const Entry* entry = m_handlers.data(); entry != end; ++entry)
        {
            if ((entry->kinds & kinds) == 0 && ((entry->fingerMoveKinds & kinds) == 0 || !movesOneOf(*entry, record)))
                continue;
            if (offerRecord(*entry->handler, record))
                return true;
            // A replacement stays for the rest of the dispatch: the handlers after this one get it.
            if (m_pReplacement != nullptr) [[unlikely]]
                return offerReplacementFrom(entry + 1, end);
            if (record.subtype != subtype)
            {
                subtype = record.subtype;
                kinds = InputKind::of(record);
            }
        }
        return false;
    }

    // Replaces the event being dispatched: every later handler of this dispatch gets its own copy
    // of this event, through the operation of its kind. Refused, with an error logged, when no
    // event is being handled.
    void changeInput(const TouchScreenInput& input);
    void changeInput(const KeyboardInput& input);
    void changeInput(const MouseInput& input);

    // Takes the native handler out of the chain, or out of those waiting to join it; false when
    // it is in neither. While an event is being handled it stays in the chain until the
    // outermost dispatch ends.
    bool removeHandler(const InputHandler* handler);

    bool isHandlingInput() const { return m_nDispatchDepth != 0; }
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
        // What it takes whatever the fingers; a touch move it takes only for some fingers is in
        // fingerMoveKinds alone, so that the other handlers are chosen by the kind alone.
        InputKinds kinds;
        InputKinds fingerMoveKinds;
        std::shared_ptr<InputHandler> handler;
    };

    // Whether the entry's handler moves one of the fingers of the touch move.
    template <typename Record>
    static bool movesOneOf(const Entry& /*entry*/, const Record& /*record*/)
    {
        return true;
    }
    static bool movesOneOf(const Entry& entry, const TouchScreenInput& input)
    {
        return (fingerKindsOf(input) & entry.movedFingers) != 0;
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

    // Opens a dispatch for its lifetime: the outer one's replacement is put aside, to be put back
    // after it, also when a handler throws; the outermost end erases the handlers whose script
    // state closed meanwhile and the native ones removed, and lets in those added. Inline: every
    // event opens one.
    class DispatchScope
    {
    public:
        explicit DispatchScope(InputSystem& system) : m_system(system)
        {
            // Outside a dispatch there is no replacement: only a nested one has one to put aside.
            if (system.m_nDispatchDepth++ != 0)
                m_pSaved = std::move(system.m_pReplacement);
        }
        ~DispatchScope()
        {
            m_system.m_pReplacement = std::move(m_pSaved);
            if (--m_system.m_nDispatchDepth == 0 && m_system.m_bChainChanged)
                m_system.settleChain();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        InputSystem& m_system;
        std::shared_ptr<const InputReplacement> m_pSaved;
    };

    // Offers the event that changeInput set to the handlers from entry on that take its kind,
    // whatever its fingers, reading its kind again after each, which may replace it again.
    bool offerReplacementFrom(const Entry* entry, const Entry* end) const;
    // Offers it to one handler: through a counted copy, so that the event outlives the call when
    // the handler replaces it again.
    bool offerReplacement(InputHandler& handler) const;
    void replaceDispatch(std::shared_ptr<const InputReplacement> replacement);
    // Of the state that is closing: removed, or marked dead while an event is being handled.
    void onScriptStateClosing(const LUA_REGISTER::LuaFunctionRef& table);
    void removeScriptHandlers(const LUA_REGISTER::LuaFunctionRef& table);
    // Inserts outside a dispatch.
    void insertHandler(std::shared_ptr<InputHandler> handler, float priority);
    void settleChain();

    // The event that changeInput set in the current dispatch; null while the caller's is offered.
    std::shared_ptr<const InputReplacement> m_pReplacement;
    std::uint32_t m_nDispatchDepth = 0;
    std::vector<Entry> m_handlers;
    // Dead, removed or added handlers wait for the outermost dispatch's end.
    bool m_bChainChanged = false;
    // Native handlers removed during a dispatch.
    std::vector<const InputHandler*> m_removedHandlers;
    // Native handlers added during a dispatch, in the order they were added.
    std::vector<std::pair<std::shared_ptr<InputHandler>, float>> m_addedHandlers;
};
}
