#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// One report of the system's file-change notification, as read from its descriptor.
struct NotifyEvent
{
    int descriptor;
    std::uint32_t mask;
    std::uint32_t cookie;
    std::string name;
};

// Appends every report waiting on a non-blocking notification descriptor; false when the
// descriptor failed.
bool drainNotifyEvents(int notify, std::vector<NotifyEvent>& events);
}
