#pragma once

#include "engine/gui/EventSet.h"
#include "engine/guiwindow/GUIWindow.h"

#include <string>
#include <vector>

// Every event that windows fire, as "window:event", through the global hook while it lives.
class GUIEventRecorder
{
public:
    GUIEventRecorder()
    {
        s_events.clear();
        ZEPH::EventSet::GlobalEventCallback = [](ZEPH::EventSet* set, const ZEPH::GUIString& name,
                                                 ZEPH::EventArgs&) {
            // No set when a subscriber destroyed it during the fire.
            const std::string window = set != nullptr ? static_cast<ZEPH::GUIWindow*>(set)->GetName().c_str() : "?";
            s_events.push_back(window + ":" + name.c_str());
        };
    }
    ~GUIEventRecorder() { ZEPH::EventSet::GlobalEventCallback = nullptr; }
    GUIEventRecorder(const GUIEventRecorder&) = delete;
    GUIEventRecorder& operator=(const GUIEventRecorder&) = delete;

    // The events since the last call, separated by spaces.
    static std::string take()
    {
        std::string joined;
        for (const std::string& each : s_events)
            joined += (joined.empty() ? "" : " ") + each;
        s_events.clear();
        return joined;
    }

private:
    static inline std::vector<std::string> s_events;
};
