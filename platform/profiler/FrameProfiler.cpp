/*
 * Keeps profiler event descriptions for the life of the process and stamps events with start and
 * finish times. Descriptions are shared by all threads and guarded by the store's mutex; a caller
 * gets a plain pointer that stays valid. Events go to a ring of the calling thread without a lock:
 * startEvent hands out a slot and stopEvent completes it. The frame number and the capture switch
 * are relaxed atomics, since no other data is published through them.
 */
#include "platform/profiler/FrameProfiler.h"

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Platform
{
namespace
{
struct DescriptionStore
{
    std::mutex lock;
    std::deque<FrameProfiler::EventDescription> descriptions; // a deque never moves its elements
    // A deque here too: a short string may hold its characters inside itself, so moving it would
    // break the pointers handed out.
    std::deque<std::string> copiedTexts;
    std::unordered_map<std::string, const FrameProfiler::EventDescription*> shared;

    // The caller holds lock. Texts are stored before the description, which then points at the
    // stored copy; without the copy flags the caller's own text must live as long as the process.
    const FrameProfiler::EventDescription* add(const char* name, const char* file, std::uint32_t line,
                                               std::uint32_t colour, std::uint32_t filter, std::uint8_t flags)
    {
        if ((flags & FrameProfiler::CopyName) != 0 && name != nullptr)
            name = copiedTexts.emplace_back(name).c_str();
        if ((flags & FrameProfiler::CopyFile) != 0 && file != nullptr)
            file = copiedTexts.emplace_back(file).c_str();
        return &descriptions.emplace_back(FrameProfiler::EventDescription{name, file, line, colour, filter, flags});
    }
};

DescriptionStore& store()
{
    static DescriptionStore* instance = new DescriptionStore; // outlives every static scope
    return *instance;
}

// Nanoseconds of a clock that never goes backwards; only differences mean something, not the time
// of day.
std::uint64_t now()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

constexpr std::size_t EventRingSize = 256;

struct ThreadEvents
{
    std::array<FrameProfiler::EventData, EventRingSize> ring{};
    std::size_t next = 0;
};

thread_local ThreadEvents t_events;

std::atomic<std::uint32_t> s_frameNumber{0};
std::atomic<bool> s_captureServerEnabled{false};
}

struct FrameProfiler::ThreadRegistration
{
    std::string name;
    bool registered = false;
};

namespace
{
thread_local FrameProfiler::ThreadRegistration t_registration;
}

const FrameProfiler::EventDescription* FrameProfiler::createDescription(const char* name, const char* file,
                                                                        std::uint32_t line, std::uint32_t colour,
                                                                        std::uint32_t filter, std::uint8_t flags)
{
    DescriptionStore& descriptions = store();
    std::lock_guard<std::mutex> guard(descriptions.lock);
    return descriptions.add(name, file, line, colour, filter, flags);
}

const FrameProfiler::EventDescription* FrameProfiler::sharedDescription(const char* name, const char* file,
                                                                        std::uint32_t line, std::uint32_t colour,
                                                                        std::uint32_t filter)
{
    DescriptionStore& descriptions = store();
    std::lock_guard<std::mutex> guard(descriptions.lock);
    // A null name shares the entry of the empty one. The first caller settles file, line, colour
    // and filter; later calls with the same name get that description whatever they pass.
    const std::string key = name != nullptr ? name : "";
    auto found = descriptions.shared.find(key);
    if (found != descriptions.shared.end())
        return found->second;
    // CopyName is a must here, as key dies with this call.
    const EventDescription* made = descriptions.add(key.c_str(), file, line, colour, filter, CopyName | CopyFile);
    descriptions.shared.emplace(key, made);
    return made;
}

FrameProfiler::EventData* FrameProfiler::startEvent(const EventDescription& description)
{
    ThreadEvents& events = t_events;
    EventData& slot = events.ring[events.next];
    // After slot 255 comes slot 0, so an event has to be stopped before its thread starts the
    // 256th event after it.
    events.next = (events.next + 1) % EventRingSize;
    slot.description = &description;
    slot.start = now();
    slot.finish = 0;
    return &slot;
}

void FrameProfiler::stopEvent(EventData& event)
{
    event.finish = now();
}

std::uint32_t FrameProfiler::nextFrame()
{
    // fetch_add answers the number before the addition, so the first call returns 1.
    return s_frameNumber.fetch_add(1, std::memory_order_relaxed) + 1;
}

const FrameProfiler::EventDescription& FrameProfiler::cpuFrameDescription()
{
    // Made on first use and once only; the literals need no copy flags.
    static const EventDescription* frame = createDescription("CPU Frame", __FILE__, __LINE__, 0, 0, 0);
    return *frame;
}

void FrameProfiler::attachTag(const EventDescription&, std::uint32_t)
{
    // Tags go to the capture of a viewer; nothing is captured here.
}

FrameProfiler::ThreadRegistration* FrameProfiler::registerThread(const char* name)
{
    // One registration per thread: a second call renames it, and the pointer is valid until the
    // thread ends.
    ThreadRegistration& registration = t_registration;
    registration.name = name != nullptr ? name : "";
    registration.registered = true;
    return &registration;
}

void FrameProfiler::unregisterThread(ThreadRegistration* registration)
{
    if (registration != nullptr)
        registration->registered = false;
}

void FrameProfiler::setCaptureServerEnabled(bool enabled)
{
    s_captureServerEnabled.store(enabled, std::memory_order_relaxed);
}

bool FrameProfiler::isCaptureServerEnabled()
{
    return s_captureServerEnabled.load(std::memory_order_relaxed);
}

std::uint32_t FrameProfiler::listenPort()
{
    return 0;
}
}
