#include "engine/gui/GUIEvent.h"

#include "engine/gui/EventArgs.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
// Ends a subscriber's call, also when it throws.
class BoundSlotCallGuard
{
public:
    BoundSlotCallGuard(std::uint32_t& running, bool& releasePending, BoundSlot::Subscriber& subscriber)
        : m_running(running)
        , m_releasePending(releasePending)
        , m_subscriber(subscriber)
    {
        ++m_running;
    }
    ~BoundSlotCallGuard()
    {
        if (--m_running == 0 && m_releasePending)
        {
            m_releasePending = false;
            m_subscriber = nullptr;
        }
    }
    BoundSlotCallGuard(const BoundSlotCallGuard&) = delete;
    BoundSlotCallGuard& operator=(const BoundSlotCallGuard&) = delete;

private:
    std::uint32_t& m_running;
    bool& m_releasePending;
    BoundSlot::Subscriber& m_subscriber;
};
}

BoundSlot::BoundSlot(std::uint32_t group, Subscriber subscriber, GUIEvent* event)
    : m_nGroup(group)
    , m_subscriber(std::move(subscriber))
    , m_pEvent(event)
{
}

BoundSlot::~BoundSlot()
{
    disconnect();
}

void BoundSlot::disconnect()
{
    releaseSubscriber();
    GUIEvent* event = m_pEvent;
    if (event == nullptr)
        return;
    m_pEvent = nullptr;
    // May drop the last reference to this slot when the caller holds none: touch nothing after.
    event->unsubscribe(*this);
}

// Inlined into the fire loop, the only caller.
[[gnu::always_inline]] inline bool BoundSlot::call(EventArgs& args)
{
    BoundSlotCallGuard guard(m_nRunning, m_bReleasePending, m_subscriber);
    return m_subscriber(args);
}

void BoundSlot::releaseSubscriber()
{
    if (!m_subscriber)
        return;
    // A running callable is freed by its call once it returns.
    if (m_nRunning > 0)
        m_bReleasePending = true;
    else
        m_subscriber = nullptr;
}

GUIEvent::Connection::Connection(BoundSlot* slot) noexcept
    : m_pSlot(slot)
{
    m_pSlot->m_nConnections = 1;
}

GUIEvent::Connection& GUIEvent::Connection::operator=(const Connection& other) noexcept
{
    if (other.m_pSlot != nullptr)
        ++other.m_pSlot->m_nConnections;
    release();
    m_pSlot = other.m_pSlot;
    return *this;
}

GUIEvent::Connection& GUIEvent::Connection::operator=(Connection&& other) noexcept
{
    if (&other != this)
    {
        release();
        m_pSlot = other.m_pSlot;
        other.m_pSlot = nullptr;
    }
    return *this;
}

void GUIEvent::Connection::release() noexcept
{
    BoundSlot* slot = m_pSlot;
    m_pSlot = nullptr;
    if (slot != nullptr && --slot->m_nConnections == 0)
        delete slot;
}

struct GUIEvent::SharedSubscriptions : public AllocatedObject<>
{
    Subscriptions entries;
    // The event and each fire walking the list.
    std::uint32_t users = 1;

    void release() noexcept
    {
        if (--users == 0)
            delete this;
    }
};

GUIEvent::GUIEvent(const GUIString& name)
    : m_strName(name)
{
}

GUIEvent::~GUIEvent()
{
    SharedSubscriptions* doomed = m_pSubscriptions;
    if (doomed == nullptr)
        return;
    m_pSubscriptions = nullptr;
    // Every slot detached before any callable goes: a callable's destructor may disconnect
    // other slots of this event.
    for (auto& entry : doomed->entries)
        entry.second->m_pEvent = nullptr;
    for (auto& entry : doomed->entries)
        entry.second->releaseSubscriber();
    doomed->release();
}

std::size_t GUIEvent::getSubscriptionCount() const
{
    return m_pSubscriptions != nullptr ? m_pSubscriptions->entries.size() : 0;
}

GUIEvent::Subscriptions& GUIEvent::ownSubscriptions()
{
    if (m_pSubscriptions == nullptr)
        m_pSubscriptions = new SharedSubscriptions;
    else if (m_pSubscriptions->users > 1)
    {
        auto copy = std::make_unique<SharedSubscriptions>();
        copy->entries = m_pSubscriptions->entries;
        m_pSubscriptions->release();
        m_pSubscriptions = copy.release();
    }
    return m_pSubscriptions->entries;
}

GUIEvent::Connection GUIEvent::subscribe(std::uint32_t group, BoundSlot::Subscriber subscriber)
{
    Subscriptions& subscriptions = ownSubscriptions();
    Connection connection(new BoundSlot(group, std::move(subscriber), this));
    // After every entry of an equal group.
    const auto position = std::upper_bound(subscriptions.begin(), subscriptions.end(), group,
                                           [](std::uint32_t key, const Subscription& entry) { return key < entry.first; });
    subscriptions.emplace(position, group, connection);
    return connection;
}

void GUIEvent::unsubscribe(const BoundSlot& slot)
{
    if (m_pSubscriptions == nullptr)
        return;
    Subscriptions& subscriptions = ownSubscriptions();
    const auto byGroup = [](const Subscription& entry, std::uint32_t key) { return entry.first < key; };
    auto entry = std::lower_bound(subscriptions.begin(), subscriptions.end(), slot.m_nGroup, byGroup);
    for (; entry != subscriptions.end() && entry->first == slot.m_nGroup; ++entry)
    {
        if (entry->second.get() != &slot)
            continue;
        // Held past the erase: the entry's reference may be the slot's last one.
        Connection held = std::move(entry->second);
        subscriptions.erase(entry);
        held->m_pEvent = nullptr;
        held->releaseSubscriber();
        return;
    }
}

void GUIEvent::fire(EventArgs& args)
{
    SharedSubscriptions* walked = m_pSubscriptions;
    if (walked == nullptr)
        return;
    // Held for the walk, which keeps every slot in it alive even when a subscriber deletes
    // this event; from then on only the list is used. Nothing changes it while it is shared.
    ++walked->users;
    struct Release
    {
        SharedSubscriptions* list;
        ~Release() { list->release(); }
    } release{walked};
    for (const Subscription& entry : walked->entries)
    {
        BoundSlot& slot = *entry.second;
        if (slot.m_pEvent == nullptr || !slot.connected())
            continue;
        if (slot.call(args))
            ++args.handled;
    }
}
}
