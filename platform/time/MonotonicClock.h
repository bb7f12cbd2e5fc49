#pragma once

#include <cstdint>

namespace Platform
{
// A clock that never jumps (not moved by changes of the system time); its zero is arbitrary,
// so only differences of its readings mean anything.
class MonotonicClock
{
public:
    static std::uint64_t nowNanoseconds();
    static std::uint64_t nowMilliseconds() { return nowNanoseconds() / 1000000; }
};
}
