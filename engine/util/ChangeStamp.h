#pragma once

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// A stamp no earlier call gave, never 0. Whoever keeps what it found under a stamp knows by one
// comparison whether the thing changed since; stamps are unique over every kind that takes them,
// so a kept stamp never passes for another object's. Any thread.
inline std::uint64_t nextChangeStamp()
{
    static std::atomic<std::uint64_t> s_nStamps{0};
    return s_nStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}
}
