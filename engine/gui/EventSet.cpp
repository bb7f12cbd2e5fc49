/*
 * Keeps events in a flat list searched by name, and lets a fire outlive its own set. Subscribing
 * makes a missing event, while firing only looks one up. A fire that finds its event links a stack
 * record into a chain headed by the set; the destructor marks the whole chain, and the fire reads
 * its mark once the subscribers return to learn whether the set may still be touched.
 */
#include "engine/gui/EventSet.h"

#include "engine/exception/Exception.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/ScriptModule.h"

namespace ZEPH
{
namespace
{
ScriptModule& guiScriptModuleOrThrow()
{
    GUISystem* system = GUISystem::Instance();
    ScriptModule* module = system != nullptr ? system->GetScriptModule() : nullptr;
    if (module == nullptr)
        __ZephThrowException("[EventSet::subscribeScriptedEvent] No scripting module is available", __FILE__,
                             __LINE__);
    return *module;
}
}

EventSet::~EventSet()
{
    // The records live in the stack frames of running fires, so they outlive the set. With two
    // nested fires both are marked, and neither writes to the set as it unwinds.
    for (FireScope* scope = m_pFireScopes; scope != nullptr; scope = scope->outer)
        scope->setDestroyed = true;
    removeAllEvents();
}

GUIEvent::Connection EventSet::subscribeEvent(const GUIString& name, std::uint32_t group,
                                              BoundSlot::Subscriber subscriber)
{
    return getEventObject(name, true)->subscribe(group, std::move(subscriber));
}

GUIEvent::Connection EventSet::subscribeEvent(const GUIString& name, BoundSlot::Subscriber subscriber)
{
    return getEventObject(name, true)->subscribe(std::move(subscriber));
}

GUIEvent::Connection EventSet::subscribeScriptedEvent(const GUIString& name, std::uint32_t group,
                                                      const GUIString& subscriberName)
{
    return guiScriptModuleOrThrow().subscribeEvent(this, name, group, subscriberName);
}

GUIEvent::Connection EventSet::subscribeScriptedEvent(const GUIString& name, const GUIString& subscriberName)
{
    return guiScriptModuleOrThrow().subscribeEvent(this, name, subscriberName);
}

void EventSet::fireEvent(const GUIString& name, EventArgs& args, const GUIString&)
{
    EventSet* set = this;
    GUIEvent* event = m_bMuted ? nullptr : findEvent(name);
    if (event != nullptr)
    {
        FireScope scope{m_pFireScopes, false};
        m_pFireScopes = &scope;
        struct ScopeExit
        {
            FireScope& scope;
            EventSet& set;
            ~ScopeExit()
            {
                // Runs on a throw too, or the chain would keep a pointer into a dead stack frame.
                if (!scope.setDestroyed)
                    set.m_pFireScopes = scope.outer;
            }
        } exit{scope, *this};
        event->fire(args);
        if (scope.setDestroyed)
            set = nullptr;
    }
    // Reached while muted or with no such event, but not when a subscriber throws. No member may
    // be read from here on, as the object may be gone.
    if (GlobalEventCallback != nullptr)
        GlobalEventCallback(set, name, args);
}

void EventSet::addEvent(const GUIString& name)
{
    if (findEvent(name) != nullptr)
        __ZephThrowException(String("An event named '") + name.c_str() + "' already exists in the EventSet.",
                             __FILE__, __LINE__);
    makeEvent(name);
}

GUIEvent* EventSet::getEventObject(const GUIString& name, bool autoAdd)
{
    GUIEvent* event = findEvent(name);
    if (event != nullptr || !autoAdd)
        return event;
    return makeEvent(name);
}

GUIEvent* EventSet::findEvent(const GUIString& name) const noexcept
{
    const GUIString::size_type length = name.length();
    for (const NamedEvent& entry : m_events)
    {
        if (entry.length == length && name.sameUnits(entry.units, length))
            return entry.event.get();
    }
    return nullptr;
}

GUIEvent* EventSet::makeEvent(const GUIString& name)
{
    auto event = std::make_unique<GUIEvent>(name);
    const GUIString& ownName = event->getName();
    // The units point into the event's own copy of the name, because the caller's string may end
    // after this call.
    m_events.push_back(NamedEvent{ownName.length(), ownName.data(), std::move(event)});
    return m_events.back().event.get();
}

void EventSet::removeAllEvents()
{
    // Out of the map first: deleting an event runs subscriber destructors, which may use the set.
    Events doomed;
    // Destructors that run below find an empty list, and an event they make lands in the new list
    // without disturbing this loop.
    doomed.swap(m_events);
    for (auto& entry : doomed)
        entry.event.reset();
}
}
