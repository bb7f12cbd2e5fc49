#pragma once

#include "engine/gui/GUIEvent.h"
#include "engine/gui/GUIString.h"

#include <cstdint>

namespace ZEPH
{
class EventSet;

// What a host's script module offers the engine GUI: subscriptions of script functions, by name,
// to the events of a set. The engine has no module of its own; a host sets one on the GUI system.
class ScriptModule
{
public:
    virtual ~ScriptModule() = default;

    virtual GUIEvent::Connection subscribeEvent(EventSet* target, const GUIString& name, std::uint32_t group,
                                                const GUIString& subscriberName) = 0;
    virtual GUIEvent::Connection subscribeEvent(EventSet* target, const GUIString& name,
                                                const GUIString& subscriberName) = 0;
};
}
