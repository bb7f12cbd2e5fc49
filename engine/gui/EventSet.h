#pragma once

#include "engine/gui/GUIEvent.h"
#include "engine/gui/GUIString.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class EventArgs;

// The named events of an engine GUI window. Firing an event calls its subscribers, then hands
// the event, whether or not anyone subscribed, to the one process-wide hook (the client's
// forwarding of GUI events to the scripts). GUI thread only.
class EventSet
{
public:
    // The process-wide hook: (event set, event name, arguments). The set is null when one of
    // its own subscribers destroyed it during the fire.
    using GlobalEventFunction = void (*)(EventSet* set, const GUIString& name, EventArgs& args);

    // Called after the subscribers of every fired event; null until the client sets it.
    static inline GlobalEventFunction GlobalEventCallback = nullptr;

    EventSet() = default;
    virtual ~EventSet();
    EventSet(const EventSet&) = delete;
    EventSet& operator=(const EventSet&) = delete;

    virtual GUIEvent::Connection subscribeEvent(const GUIString& name, std::uint32_t group,
                                                BoundSlot::Subscriber subscriber);
    virtual GUIEvent::Connection subscribeEvent(const GUIString& name, BoundSlot::Subscriber subscriber);
    // Through the GUI system's script module; throws Exception when there is none.
    virtual GUIEvent::Connection subscribeScriptedEvent(const GUIString& name, std::uint32_t group,
                                                        const GUIString& subscriberName);
    virtual GUIEvent::Connection subscribeScriptedEvent(const GUIString& name, const GUIString& subscriberName);
    // The subscribers of the name (none while muted), then the global hook. The namespace is
    // passed by every caller and not used.
    virtual void fireEvent(const GUIString& name, EventArgs& args,
                           const GUIString& eventNamespace = GUIString::emptyString());

    // Throws Exception when the name has an event already.
    void addEvent(const GUIString& name);
    // The event of the name; made when missing and autoAdd is set, else null.
    GUIEvent* getEventObject(const GUIString& name, bool autoAdd);
    // Ends every subscription of the set.
    void removeAllEvents();

    // Whether a fire can reach anyone: a subscriber of some name or the global hook. Lets a
    // caller that fires on every change skip making the arguments.
    bool isHeard() const { return !m_events.empty() || GlobalEventCallback != nullptr; }

    void setMutedState(bool muted) { m_bMuted = muted; }
    bool isMuted() const { return m_bMuted; }

private:
    // One fireEvent in progress on this set, so that it learns when a subscriber destroyed
    // the set. Fires nest, innermost first.
    struct FireScope
    {
        FireScope* outer;
        bool setDestroyed;
    };

    // In the order of making. A set has a handful of events, so a lookup walks them comparing
    // name lengths kept beside the events and the units of a name of equal length only. The
    // units are those of the event's own name, which never changes and moves with nothing (the
    // event stays where it was made), so a lookup reads the event only once found.
    struct NamedEvent
    {
        GUIString::size_type length;
        const GUIString::value_type* units;
        std::unique_ptr<GUIEvent> event;
    };
    using Events = std::vector<NamedEvent, SA<NamedEvent>>;

    GUIEvent* findEvent(const GUIString& name) const noexcept;
    GUIEvent* makeEvent(const GUIString& name);

    Events m_events;
    bool m_bMuted = false;
    FireScope* m_pFireScopes = nullptr;
};
}
