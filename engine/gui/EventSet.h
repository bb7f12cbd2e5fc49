#pragma once

#include "engine/gui/GUIEvent.h"
#include "engine/memory/String.h"

#include <map>
#include <memory>

namespace ZEPH
{
class EventArgs;

// The named events of an engine GUI window. Firing an event calls its subscribers, then hands
// the event, whether or not anyone subscribed, to the one process-wide hook (the client's
// forwarding of GUI events to the scripts). GUI thread only.
class EventSet
{
public:
    // The process-wide hook: (event set, event name, arguments).
    using GlobalEventCallback = bool (*)(EventSet* set, const String& name, EventArgs& args);

    EventSet() = default;
    virtual ~EventSet();
    EventSet(const EventSet&) = delete;
    EventSet& operator=(const EventSet&) = delete;

    virtual GUIEvent::Connection subscribeEvent(const String& name, std::uint32_t group,
                                                BoundSlot::Subscriber subscriber);
    virtual GUIEvent::Connection subscribeEvent(const String& name, BoundSlot::Subscriber subscriber);
    // The subscribers of the name (none while muted), then the global hook. The namespace is
    // passed by every caller and not used.
    virtual void fireEvent(const String& name, EventArgs& args, const String& eventNamespace = String());

    // The event of the name; made when missing and autoAdd is set, else null.
    GUIEvent* getEventObject(const String& name, bool autoAdd);
    // Ends every subscription of the set.
    void removeAllEvents();

    void setMutedState(bool muted) { m_bMuted = muted; }
    bool isMuted() const { return m_bMuted; }

    static void setGlobalEventCallback(GlobalEventCallback callback) { s_globalEventCallback = callback; }
    static GlobalEventCallback getGlobalEventCallback() { return s_globalEventCallback; }

private:
    std::map<String, std::unique_ptr<GUIEvent>> m_events;
    bool m_bMuted = false;

    static inline GlobalEventCallback s_globalEventCallback = nullptr;
};
}
