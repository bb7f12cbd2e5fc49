#pragma once

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// How much answering the main thread does per answer level and frame: at most so many events,
// and no further event once so many milliseconds have passed. The engine root's script setters
// write here; until the root exists the defaults hold.
class ThreadRespondLimits
{
public:
    static constexpr std::int32_t DefaultMaxEventCount = 99;
    static constexpr std::int32_t DefaultMaxHandleMilliseconds = 100;

    static std::int32_t getMaxEventCount() { return s_nMaxEventCount.load(std::memory_order_relaxed); }
    static void setMaxEventCount(std::int32_t count) { s_nMaxEventCount.store(count, std::memory_order_relaxed); }
    static std::int32_t getMaxHandleMilliseconds() { return s_nMaxHandleMilliseconds.load(std::memory_order_relaxed); }
    static void setMaxHandleMilliseconds(std::int32_t milliseconds)
    {
        s_nMaxHandleMilliseconds.store(milliseconds, std::memory_order_relaxed);
    }

private:
    static inline std::atomic<std::int32_t> s_nMaxEventCount{DefaultMaxEventCount};
    static inline std::atomic<std::int32_t> s_nMaxHandleMilliseconds{DefaultMaxHandleMilliseconds};
};
}
