#include "engine/gui/EventSet.h"

#include "engine/gui/EventArgs.h"

namespace ZEPH
{
EventSet::~EventSet()
{
    removeAllEvents();
}

GUIEvent::Connection EventSet::subscribeEvent(const String& name, std::uint32_t group,
                                              BoundSlot::Subscriber subscriber)
{
    return getEventObject(name, true)->subscribe(group, std::move(subscriber));
}

GUIEvent::Connection EventSet::subscribeEvent(const String& name, BoundSlot::Subscriber subscriber)
{
    return getEventObject(name, true)->subscribe(std::move(subscriber));
}

void EventSet::fireEvent(const String& name, EventArgs& args, const String&)
{
    auto found = m_events.find(name);
    if (found != m_events.end() && !m_bMuted)
        found->second->fire(args);
    if (s_globalEventCallback != nullptr)
        s_globalEventCallback(this, name, args);
}

GUIEvent* EventSet::getEventObject(const String& name, bool autoAdd)
{
    auto found = m_events.find(name);
    if (found != m_events.end())
        return found->second.get();
    if (!autoAdd)
        return nullptr;
    return m_events.emplace(name, std::make_unique<GUIEvent>(name)).first->second.get();
}

void EventSet::removeAllEvents()
{
    m_events.clear();
}
}
