#pragma once

#include <cstdint>

namespace QUADRON
{
// What the game asks of the system beyond the engine.
class SystemProxy
{
public:
    // Sleeps whole milliseconds inside a profiler scope that carries them as its "time" value;
    // nothing at all for 0 or less.
    static void Sleep(std::int32_t milliseconds);
};
}
