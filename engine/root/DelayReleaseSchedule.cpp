/*
 * Runs the release tasks of the group whose turn the frame is.
 */
#include "engine/root/DelayReleaseSchedule.h"

namespace ZEPH
{
void DelayReleaseSchedule::clear()
{
    for (auto& tasks : m_tasks)
        tasks.clear();
}

void DelayReleaseSchedule::run(std::uint32_t windowFrames, std::uint32_t lastFrameMilliseconds) const
{
    // Frame 12 falls in group 2, Skeletons; after a 16 ms frame its tasks receive 80.
    for (const Task& task : m_tasks[groupOfFrame(windowFrames)])
        task(FramesPerGroup * lastFrameMilliseconds);
}
}
