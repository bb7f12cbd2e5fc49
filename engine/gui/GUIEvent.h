#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace ZEPH
{
class EventArgs;
class GUIEvent;

// One subscription of a GUI event. The event holds one reference and the subscriber the one
// subscribe returned; once disconnected (or its event deleted) the slot has no callable.
class BoundSlot
{
public:
    using Subscriber = std::function<bool(EventArgs&)>;

    BoundSlot(std::uint32_t group, Subscriber subscriber, GUIEvent* event)
        : m_nGroup(group)
        , m_subscriber(std::move(subscriber))
        , m_pEvent(event)
    {
    }

    bool connected() const { return m_pEvent != nullptr; }
    // Leaves the event; nothing once it has left.
    void disconnect();

private:
    friend class GUIEvent;

    std::uint32_t m_nGroup;
    Subscriber m_subscriber;
    GUIEvent* m_pEvent;
};

// A named event of an event set: its subscriptions in ascending group order, each group in the
// order of subscription.
class GUIEvent
{
public:
    using Connection = std::shared_ptr<BoundSlot>;
    // Subscriptions without a group run after every one made with a group.
    static constexpr std::uint32_t DefaultGroup = 4294967295u;

    explicit GUIEvent(const String& name)
        : m_strName(name)
    {
    }
    ~GUIEvent();
    GUIEvent(const GUIEvent&) = delete;
    GUIEvent& operator=(const GUIEvent&) = delete;

    const String& getName() const { return m_strName; }

    Connection subscribe(std::uint32_t group, BoundSlot::Subscriber subscriber);
    Connection subscribe(BoundSlot::Subscriber subscriber) { return subscribe(DefaultGroup, std::move(subscriber)); }
    void unsubscribe(const BoundSlot& slot);

    // Calls every subscriber; each true answer raises the arguments' handled count. A slot
    // disconnected by an earlier subscriber of the same fire is skipped.
    void fire(EventArgs& args);

private:
    std::multimap<std::uint32_t, Connection> m_subscriptions;
    String m_strName;
};
}
