#pragma once

#include "engine/gui/GUIString.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ZEPH
{
class EventArgs;
class GUIEvent;

// One subscription of a GUI event: its group, the subscriber callable and the event it is
// attached to. The slot reports connected while it holds the callable; disconnecting it (or
// deleting its event) drops the callable and detaches it, and the slot then stays inert for
// whoever still holds a connection to it.
class BoundSlot : public AllocatedObject<>
{
public:
    using Subscriber = std::function<bool(EventArgs&)>;

    BoundSlot(std::uint32_t group, Subscriber subscriber, GUIEvent* event);
    ~BoundSlot();
    BoundSlot(const BoundSlot&) = delete;
    BoundSlot& operator=(const BoundSlot&) = delete;

    bool connected() const { return static_cast<bool>(m_subscriber) && !m_bReleasePending; }
    // Drops the callable and leaves the event; nothing once that has happened.
    void disconnect();

    std::uint32_t getGroup() const { return m_nGroup; }

private:
    friend class GUIEvent;

    // Calls the subscriber; a disconnection meanwhile frees it once it has returned.
    bool call(EventArgs& args);
    void releaseSubscriber();

    std::uint32_t m_nGroup;
    Subscriber m_subscriber;
    GUIEvent* m_pEvent;
    // Calls of the subscriber in progress (a subscriber may fire its own event again).
    std::uint32_t m_nRunning = 0;
    // The connections to this slot; the last one to go deletes it.
    std::uint32_t m_nConnections = 0;
    bool m_bReleasePending = false;
};

// A named event of an event set: its subscriptions in ascending group order, each group in the
// order of subscription. GUI thread only.
class GUIEvent : public AllocatedObject<>
{
public:
    // A counted reference to a slot (not thread-safe: the GUI runs on one thread). The event
    // holds one for each of its slots and the subscriber gets another; the last one to go
    // destroys the slot, which disconnects it.
    class Connection
    {
    public:
        Connection() noexcept = default;
        Connection(const Connection& other) noexcept
            : m_pSlot(other.m_pSlot)
        {
            if (m_pSlot != nullptr)
                ++m_pSlot->m_nConnections;
        }
        Connection(Connection&& other) noexcept
            : m_pSlot(other.m_pSlot)
        {
            other.m_pSlot = nullptr;
        }
        Connection& operator=(const Connection& other) noexcept;
        Connection& operator=(Connection&& other) noexcept;
        ~Connection()
        {
            if (m_pSlot != nullptr && --m_pSlot->m_nConnections == 0)
                delete m_pSlot;
        }

        BoundSlot* get() const noexcept { return m_pSlot; }
        BoundSlot* operator->() const noexcept { return m_pSlot; }
        BoundSlot& operator*() const noexcept { return *m_pSlot; }
        explicit operator bool() const noexcept { return m_pSlot != nullptr; }
        std::uint32_t useCount() const noexcept { return m_pSlot != nullptr ? m_pSlot->m_nConnections : 0; }

    private:
        friend class GUIEvent;

        // Takes ownership of a new slot with a count of 1.
        explicit Connection(BoundSlot* slot) noexcept;
        void release() noexcept;

        BoundSlot* m_pSlot = nullptr;
    };

    // Subscriptions without a group run after every one made with a group.
    static constexpr std::uint32_t DefaultGroup = 4294967295u;

    explicit GUIEvent(const GUIString& name);
    ~GUIEvent();
    GUIEvent(const GUIEvent&) = delete;
    GUIEvent& operator=(const GUIEvent&) = delete;

    const GUIString& getName() const { return m_strName; }

    Connection subscribe(std::uint32_t group, BoundSlot::Subscriber subscriber);
    Connection subscribe(BoundSlot::Subscriber subscriber) { return subscribe(DefaultGroup, std::move(subscriber)); }
    // Removes the slot's entry; nothing when the slot is not one of this event's.
    void unsubscribe(const BoundSlot& slot);

    // Calls the subscribers of the connections held when it starts, in order; each true answer
    // raises the arguments' handled count. A subscriber may subscribe (the new slot waits for
    // the next fire), disconnect any slot (a slot disconnected before its turn is skipped) or
    // destroy the event: after its call nothing of the event is touched.
    void fire(EventArgs& args);

    std::size_t getSubscriptionCount() const;

private:
    using Subscription = std::pair<std::uint32_t, Connection>;
    // Ordered by group, each group in subscription order: a multimap kept flat, since a fire
    // walks it far more often than subscriptions change it.
    using Subscriptions = std::vector<Subscription, SA<Subscription>>;
    // The subscriptions, shared with the fires walking them.
    struct SharedSubscriptions;

    // The list to change. One a fire walks is copied first, so that every fire sees the
    // connections held when it started without copying them when nothing changes.
    Subscriptions& ownSubscriptions();

    SharedSubscriptions* m_pSubscriptions = nullptr;
    const GUIString m_strName;
};
}
