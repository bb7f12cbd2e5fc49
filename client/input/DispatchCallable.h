#pragma once

#include "client/input/InputHandler.h"

#include <memory>

namespace QUADRON
{
// The event being offered, as a callable bool(InputHandler&). Either it borrows a caller's
// callable, which stays in the caller's frame for the whole dispatch (no allocation, one
// indirect call per handler), or it owns a replacement event set by changeInput, of which every
// call offers a fresh copy. Empty when no event is being handled.
class DispatchCallable
{
public:
    // What changeInput installs: owns its event.
    class Replacement
    {
    public:
        virtual ~Replacement() = default;
        virtual bool offer(InputHandler& handler) const = 0;
        // Of the event it owns, which no handler changes: each is offered a copy.
        virtual InputKinds kinds() const = 0;
    };

    DispatchCallable() = default;

    template <typename Callable>
    static DispatchCallable borrow(const Callable& callable)
    {
        DispatchCallable dispatch;
        dispatch.m_pCallable = &callable;
        dispatch.m_pInvoke = [](const void* target, InputHandler& handler) -> bool {
            return (*static_cast<const Callable*>(target))(handler);
        };
        return dispatch;
    }

    static DispatchCallable own(std::shared_ptr<const Replacement> replacement)
    {
        DispatchCallable dispatch;
        dispatch.m_pReplacement = std::move(replacement);
        return dispatch;
    }

    bool empty() const { return m_pInvoke == nullptr && m_pReplacement == nullptr; }
    bool ownsEvent() const { return m_pReplacement != nullptr; }
    // Only of an owned event.
    InputKinds kinds() const { return m_pReplacement->kinds(); }

    bool operator()(InputHandler& handler) const
    {
        return m_pReplacement != nullptr ? m_pReplacement->offer(handler) : m_pInvoke(m_pCallable, handler);
    }

private:
    bool (*m_pInvoke)(const void*, InputHandler&) = nullptr;
    const void* m_pCallable = nullptr;
    std::shared_ptr<const Replacement> m_pReplacement;
};
}
