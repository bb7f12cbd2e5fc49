/*
 * Keeps the newest frames in a ring and summarises a run of them, counted back from the newest.
 * Requests for more frames than are filled are cut to the filled count, so stale slots are not
 * read. An empty run gives a zeroed result.
 */
#include "engine/debug/FrameHistory.h"

#include <algorithm>

namespace ZEPH
{
float FrameWindow::getFps() const
{
    if (frames == 0 || span <= 0)
        return 0.0f;
    return static_cast<float>(frames) / (static_cast<float>(span) * 1e-9f);
}

void FrameHistory::push(std::int64_t start, std::int64_t duration)
{
    m_entries[m_nHead] = FrameEntry{start, duration, 0, 0};
    // The head is the slot to write next, so the newest frame lies just before it: with the head
    // back at 0, that is slot 4999.
    m_nHead = (m_nHead + 1) % Capacity;
    m_nFilled = std::min<std::uint64_t>(m_nFilled + 1, Capacity);
}

FrameWindow FrameHistory::window(std::uint64_t frames) const
{
    FrameWindow result;
    result.frames = std::min(frames, m_nFilled);
    if (result.frames == 0)
        return result;
    const FrameEntry& newestEntry = at(0);
    result.shortest = newestEntry.duration;
    result.longest = newestEntry.duration;
    for (std::uint64_t i = 1; i < result.frames; ++i)
    {
        result.shortest = std::min(result.shortest, at(i).duration);
        result.longest = std::max(result.longest, at(i).duration);
    }
    // Gaps between frames count too: frames starting at 0 and 20 that each last 10 span 30, not
    // 20.
    result.span = newestEntry.start + newestEntry.duration - at(result.frames - 1).start;
    return result;
}

RecordCountSummary FrameHistory::cpuRecordCounts(std::uint64_t frames) const
{
    return recordCounts(frames, &FrameEntry::cpuRecordCount);
}

RecordCountSummary FrameHistory::gpuRecordCounts(std::uint64_t frames) const
{
    return recordCounts(frames, &FrameEntry::gpuRecordCount);
}

RecordCountSummary FrameHistory::recordCounts(std::uint64_t frames, std::int32_t FrameEntry::*field) const
{
    RecordCountSummary summary;
    const std::uint64_t count = std::min(frames, m_nFilled);
    if (count == 0)
        return summary;
    // 64 bits wide, since 5000 counts of 32 bits can exceed a 32-bit sum.
    std::int64_t sum = 0;
    summary.minimum = at(0).*field;
    summary.maximum = at(0).*field;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::int32_t value = at(i).*field;
        sum += value;
        summary.minimum = std::min(summary.minimum, value);
        summary.maximum = std::max(summary.maximum, value);
    }
    summary.average = static_cast<float>(sum) / static_cast<float>(count);
    return summary;
}
}
