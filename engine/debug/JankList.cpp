/*
 * Stamps each frame that janks and drops old stamps.
 */
#include "engine/debug/JankList.h"

namespace ZEPH
{
bool JankList::isJank(std::int64_t d0, std::int64_t d1, std::int64_t d2, std::int64_t d3)
{
    // Integer division truncates the mean first: 16, 16, 18 gives 16, so d0 must exceed 32.
    return (d1 + d2 + d3) / 3 * 2 < d0;
}

void JankList::onFrame(const FrameHistory& history, std::int64_t now)
{
    if (history.getFilled() <= 3)
        return;
    if (isJank(history.at(0).duration, history.at(1).duration, history.at(2).duration, history.at(3).duration))
        m_stamps.push_back(now);
    while (!m_stamps.empty() && static_cast<float>(now - m_stamps.front()) * 1e-9f >= 60.0f)
        m_stamps.pop_front();
}
}
