#include "engine/thread/UThread.h"

#include "engine/log/Log.h"

#include <optional>

namespace ZEPH
{
namespace
{
std::optional<Platform::ThreadPriority> priorityOf(std::int32_t value)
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
}

UThread::UThread(const String& name, Function function)
    : UThreadBase(name)
{
    setFunction(std::move(function));
}

UThread::UThread(const String& name)
    : UThreadBase(name)
{
}

void UThread::setPriority(std::int32_t value)
{
    const std::optional<Platform::ThreadPriority> priority = priorityOf(value);
    if (!priority)
        return;
    storePriority(value, *priority);
    // The platform can only change the calling thread's priority; another running thread
    // gets the value at its next start.
    if (isCurrentThread())
        Platform::Thread::setCurrentPriority(*priority);
}

std::int64_t UThread::getCurrentThreadId()
{
    return static_cast<std::int64_t>(Platform::Thread::currentId());
}

void UThread::setCurrentThreadName(const String& name)
{
    Platform::Thread::setCurrentName(name);
}

bool UThread::setCurrentThreadPriority(std::int32_t value)
{
    const std::optional<Platform::ThreadPriority> priority = priorityOf(value);
    return priority && Platform::Thread::setCurrentPriority(*priority);
}
}
