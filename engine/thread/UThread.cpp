/*
 * Applies names and priorities to a UThread's own system thread or to the calling one. The member
 * setters store the value first and reach the system only in state Running; UThreadBase::start
 * calls them again with the stored values, so earlier settings take effect then. The static
 * functions store nothing.
 */
#include "engine/thread/UThread.h"

#include "engine/log/Log.h"

#include <atomic>
#include <optional>

namespace ZEPH
{
namespace
{
std::optional<Platform::ThreadPriority> systemPriorityOf(std::int32_t value)
{
    switch (value)
    {
    case 0:
        return Platform::ThreadPriority::Lowest;
    case 1:
        return Platform::ThreadPriority::Normal;
    case 2:
        return Platform::ThreadPriority::Highest;
    default:
        ZEPH_LOG_ERROR("unsupported priority value %d", value);
        return std::nullopt;
    }
}

// A refused raise is the usual case without privileges, so it is noted once per process only.
void noteRefusedPriority(std::int32_t value)
{
    // One flag serves all threads and values: after a refused 2, a refused 0 goes unlogged.
    static std::atomic<bool> s_noted{false};
    if (!s_noted.exchange(true, std::memory_order_relaxed))
        ZEPH_LOG_WARNING("thread priority %d refused by the system; threads keep the priority they have", value);
}
}

void UThread::setName(const String& name)
{
    storeName(name);
    if (getState() == Running)
        systemThread().setName(std::string_view(name.data(), name.size()));
}

void UThread::setPriority(std::int32_t value)
{
    // Stored unchecked: a 5 set before start is kept silently and logged once start applies it.
    storePriority(value);
    if (getState() != Running)
        return;
    const std::optional<Platform::ThreadPriority> priority = systemPriorityOf(value);
    if (priority && !Platform::Thread::setPriority(storedThreadId(), *priority))
        noteRefusedPriority(value);
}

std::int32_t UThread::getThreadId() const
{
    // The new thread stores its id before it turns Running, and stays Running until joined, even
    // after its body returns.
    return getState() == Running ? static_cast<std::int32_t>(storedThreadId()) : -1;
}

std::int64_t UThread::getCurrentThreadId()
{
    return static_cast<std::int64_t>(Platform::Thread::currentId());
}

void UThread::setCurrentThreadName(const String& name)
{
    Platform::Thread::setCurrentName(std::string_view(name.data(), name.size()));
}

bool UThread::setCurrentThreadPriority(std::int32_t value)
{
    const std::optional<Platform::ThreadPriority> priority = systemPriorityOf(value);
    if (!priority)
        return false;
    if (Platform::Thread::setCurrentPriority(*priority))
        return true;
    noteRefusedPriority(value);
    return false;
}
}
