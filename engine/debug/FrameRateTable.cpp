/*
 * Turns each frame's duration into a rate band and adds the frame's whole milliseconds to that
 * band.
 */
#include "engine/debug/FrameRateTable.h"

namespace ZEPH
{
const char* FrameRateTable::bandOf(std::uint32_t wholeMilliseconds)
{
    // 40 ms gives exactly 25 and lands in "battle_fps_20"; 0 ms gives infinity, which passes every
    // test down to the last return.
    const float rate = 1000.0f / static_cast<float>(wholeMilliseconds);
    if (rate > 0.0f && rate <= 10.0f)
        return "battle_fps_0";
    if (rate > 10.0f && rate <= 20.0f)
        return "battle_fps_10";
    if (rate > 20.0f && rate <= 25.0f)
        return "battle_fps_20";
    if (rate > 25.0f && rate <= 30.0f)
        return "battle_fps_25";
    if (rate > 30.0f && rate <= 60.0f)
        return "battle_fps_30";
    if (rate > 60.0f && rate <= 120.0f)
        return "battle_fps_60";
    return "battle_fps_120";
}

void FrameRateTable::addFrame(std::int64_t durationNanoseconds)
{
    // Listing the bands up front makes those without any time show up as 0.
    if (m_table.empty())
        m_table.reset({"battle_fps_0", "battle_fps_10", "battle_fps_20", "battle_fps_25", "battle_fps_30",
                       "battle_fps_60", "battle_fps_120"});
    const auto wholeMilliseconds = static_cast<std::uint32_t>(durationNanoseconds / 1000000);
    m_table.add(bandOf(wholeMilliseconds), static_cast<std::int32_t>(wholeMilliseconds));
}
}
