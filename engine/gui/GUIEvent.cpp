#include "engine/gui/GUIEvent.h"

#include "engine/gui/EventArgs.h"
#include "engine/memory/EngineMemory.h"

#include <algorithm>
#include <new>
#include <vector>

namespace ZEPH
{
namespace
{
// The connections of an event as a fire found them. Most events have a handful of subscribers,
// which fit without an allocation.
class GUIEventFireSnapshot
{
public:
    template <typename Subscriptions>
    explicit GUIEventFireSnapshot(const Subscriptions& subscriptions)
        : m_nSize(subscriptions.size())
        , m_pConnections(reinterpret_cast<GUIEvent::Connection*>(m_inlineStorage))
    {
        if (m_nSize > InlineCount)
        {
            m_heapConnections.reserve(m_nSize);
            for (const auto& entry : subscriptions)
                m_heapConnections.push_back(entry.second);
            m_pConnections = m_heapConnections.data();
            return;
        }
        GUIEvent::Connection* out = m_pConnections;
        for (const auto& entry : subscriptions)
            ::new (out++) GUIEvent::Connection(entry.second);
    }
    ~GUIEventFireSnapshot()
    {
        if (m_nSize <= InlineCount)
        {
            for (std::size_t i = 0; i < m_nSize; ++i)
                m_pConnections[i].~Connection();
        }
    }
    GUIEventFireSnapshot(const GUIEventFireSnapshot&) = delete;
    GUIEventFireSnapshot& operator=(const GUIEventFireSnapshot&) = delete;

    std::size_t size() const { return m_nSize; }
    BoundSlot& operator[](std::size_t index) { return *m_pConnections[index]; }

private:
    static constexpr std::size_t InlineCount = 8;

    std::size_t m_nSize;
    GUIEvent::Connection* m_pConnections;
    alignas(GUIEvent::Connection) unsigned char m_inlineStorage[InlineCount * sizeof(GUIEvent::Connection)];
    std::vector<GUIEvent::Connection, SA<GUIEvent::Connection>> m_heapConnections;
};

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

bool BoundSlot::call(EventArgs& args)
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

GUIEvent::Connection::Connection(BoundSlot* slot)
    : m_pSlot(slot)
{
    void* count = engineMalloc(sizeof(std::uint32_t));
    if (count == nullptr)
    {
        delete slot;
        throw std::bad_alloc();
    }
    m_pCount = ::new (count) std::uint32_t(1);
}

GUIEvent::Connection& GUIEvent::Connection::operator=(const Connection& other) noexcept
{
    if (other.m_pCount != nullptr)
        ++*other.m_pCount;
    release();
    m_pSlot = other.m_pSlot;
    m_pCount = other.m_pCount;
    return *this;
}

GUIEvent::Connection& GUIEvent::Connection::operator=(Connection&& other) noexcept
{
    if (&other != this)
    {
        release();
        m_pSlot = other.m_pSlot;
        m_pCount = other.m_pCount;
        other.m_pSlot = nullptr;
        other.m_pCount = nullptr;
    }
    return *this;
}

void GUIEvent::Connection::release() noexcept
{
    BoundSlot* slot = m_pSlot;
    std::uint32_t* count = m_pCount;
    m_pSlot = nullptr;
    m_pCount = nullptr;
    if (count != nullptr && --*count == 0)
        destroySlot(slot, count);
}

void GUIEvent::Connection::destroySlot(BoundSlot* slot, std::uint32_t* count) noexcept
{
    engineFree(count);
    delete slot;
}

GUIEvent::GUIEvent(const GUIString& name)
    : m_strName(name)
{
}

GUIEvent::~GUIEvent()
{
    // Out of the list first, and every slot detached before any callable goes: a callable's
    // destructor may disconnect other slots of this event.
    Subscriptions doomed;
    doomed.swap(m_subscriptions);
    for (auto& entry : doomed)
        entry.second->m_pEvent = nullptr;
    for (auto& entry : doomed)
        entry.second->releaseSubscriber();
}

GUIEvent::Connection GUIEvent::subscribe(std::uint32_t group, BoundSlot::Subscriber subscriber)
{
    Connection connection(new BoundSlot(group, std::move(subscriber), this));
    // After every entry of an equal group.
    const auto position = std::upper_bound(m_subscriptions.begin(), m_subscriptions.end(), group,
                                           [](std::uint32_t key, const Subscription& entry) { return key < entry.first; });
    m_subscriptions.emplace(position, group, connection);
    return connection;
}

void GUIEvent::unsubscribe(const BoundSlot& slot)
{
    const auto byGroup = [](const Subscription& entry, std::uint32_t key) { return entry.first < key; };
    auto entry = std::lower_bound(m_subscriptions.begin(), m_subscriptions.end(), slot.m_nGroup, byGroup);
    for (; entry != m_subscriptions.end() && entry->first == slot.m_nGroup; ++entry)
    {
        if (entry->second.get() != &slot)
            continue;
        // Held past the erase: the entry's reference may be the slot's last one.
        Connection held = std::move(entry->second);
        m_subscriptions.erase(entry);
        held->m_pEvent = nullptr;
        held->releaseSubscriber();
        return;
    }
}

void GUIEvent::fire(EventArgs& args)
{
    // The snapshot keeps every slot alive for the walk, even when a subscriber deletes this
    // event; from then on only the snapshot is used.
    GUIEventFireSnapshot snapshot(m_subscriptions);
    for (std::size_t i = 0; i < snapshot.size(); ++i)
    {
        BoundSlot& slot = snapshot[i];
        if (slot.m_pEvent == nullptr || !slot.connected())
            continue;
        if (slot.call(args))
            ++args.handled;
    }
}
}
