#pragma once

#include <cstdint>

namespace Platform
{
// The frame-profiler kit that profiler scopes drive: event descriptions, events, frames, frame
// tags, thread registration and the capture server that a viewer connects to.
//
// This machine has no such kit, so this one keeps the calling contract and its costs and
// nothing more: descriptions are created and kept, events are time-stamped into a small
// per-thread ring that nobody reads, and the capture server never listens (its port is 0).
class FrameProfiler
{
public:
    // Bits of EventDescription::flags.
    static constexpr std::uint8_t CopyName = 2; // the kit keeps its own copy of the name
    static constexpr std::uint8_t CopyFile = 4; // the kit keeps its own copy of the file name

    struct EventDescription
    {
        const char* name;
        const char* file;
        std::uint32_t line;
        std::uint32_t colour;
        std::uint32_t filter;
        std::uint8_t flags;
    };

    // One started event; the slot belongs to the kit and is reused, so it is never freed.
    struct EventData
    {
        const EventDescription* description;
        std::uint64_t start;
        std::uint64_t finish;
    };

    struct ThreadRegistration;

    // Descriptions live until the process ends.
    static const EventDescription* createDescription(const char* name, const char* file, std::uint32_t line,
                                                     std::uint32_t colour, std::uint32_t filter, std::uint8_t flags);
    // The kit's one description of a name, made from the other arguments on first use.
    static const EventDescription* sharedDescription(const char* name, const char* file, std::uint32_t line,
                                                     std::uint32_t colour, std::uint32_t filter);

    // Null when the kit cannot take the event.
    static EventData* startEvent(const EventDescription& description);
    static void stopEvent(EventData& event);

    // Ends the current frame, runs the kit's update and begins the next; answers its number.
    static std::uint32_t nextFrame();
    static const EventDescription& cpuFrameDescription();
    static void attachTag(const EventDescription& tag, std::uint32_t value);

    static ThreadRegistration* registerThread(const char* name);
    static void unregisterThread(ThreadRegistration* registration);

    static void setCaptureServerEnabled(bool enabled);
    static bool isCaptureServerEnabled();
    // The port on which the capture server listens; 0 when it does not listen.
    static std::uint32_t listenPort();
};
}
