#include "engine/debug/GameClock.h"

#include "engine/debug/TimeStamp.h"
#include "engine/debug/Timer.h"

#include <atomic>

namespace ZEPH
{
namespace
{
// Read by the render and worker threads while the main thread steps them.
std::atomic<std::int64_t> s_stepNanoseconds{0};
std::atomic<std::int64_t> s_fixedNanoseconds{0};
// Wall time before the engine timer exists: from the first reading.
const std::int64_t s_processStart = TimeStamp::now();
}

void GameClock::setFixedStep(std::int64_t stepNanoseconds)
{
    s_stepNanoseconds.store(stepNanoseconds > 0 ? stepNanoseconds : 0);
    s_fixedNanoseconds.store(0);
}

bool GameClock::isFixedStep() { return s_stepNanoseconds.load() > 0; }

void GameClock::advanceFrame()
{
    const std::int64_t step = s_stepNanoseconds.load();
    if (step > 0)
        s_fixedNanoseconds.fetch_add(step);
}

std::int64_t GameClock::nanoseconds()
{
    if (s_stepNanoseconds.load() > 0)
        return s_fixedNanoseconds.load();
    if (const Timer* timer = Timer::Instance())
        return timer->getNanoseconds();
    return TimeStamp::now() - s_processStart;
}
}
