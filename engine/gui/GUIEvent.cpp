#include "engine/gui/GUIEvent.h"

#include "engine/gui/EventArgs.h"

#include <vector>

namespace ZEPH
{
void BoundSlot::disconnect()
{
    if (m_pEvent != nullptr)
        m_pEvent->unsubscribe(*this);
}

GUIEvent::~GUIEvent()
{
    for (auto& entry : m_subscriptions)
    {
        entry.second->m_pEvent = nullptr;
        entry.second->m_subscriber = nullptr;
    }
}

GUIEvent::Connection GUIEvent::subscribe(std::uint32_t group, BoundSlot::Subscriber subscriber)
{
    auto slot = std::make_shared<BoundSlot>(group, std::move(subscriber), this);
    // A multimap inserts after every entry of an equal key.
    m_subscriptions.emplace(group, slot);
    return slot;
}

void GUIEvent::unsubscribe(const BoundSlot& slot)
{
    for (auto entry = m_subscriptions.begin(); entry != m_subscriptions.end(); ++entry)
    {
        if (entry->second.get() == &slot)
        {
            // The subscriber goes after the erase: a fire in progress holds its own reference.
            Connection held = entry->second;
            m_subscriptions.erase(entry);
            held->m_pEvent = nullptr;
            held->m_subscriber = nullptr;
            return;
        }
    }
}

void GUIEvent::fire(EventArgs& args)
{
    // A subscriber may disconnect any slot of this event while the walk runs.
    std::vector<Connection> snapshot;
    snapshot.reserve(m_subscriptions.size());
    for (const auto& entry : m_subscriptions)
        snapshot.push_back(entry.second);
    for (const Connection& slot : snapshot)
    {
        if (slot->m_pEvent != this || !slot->m_subscriber)
            continue;
        // A copy: the subscriber may disconnect its own slot, which empties the slot's holder.
        const BoundSlot::Subscriber subscriber = slot->m_subscriber;
        if (subscriber(args))
            ++args.handled;
    }
}
}
