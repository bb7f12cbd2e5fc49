#pragma once

#include "engine/debug/TimerNode.h"

#include <cstdint>
#include <ostream>

namespace ZEPH
{
// The node printers of the timer reports (use with TimerTree::print). Frame i of a node is its
// i-th newest frame; times are written in milliseconds.
class TimerNodePrinter
{
public:
    // Calls per frame (average, maximum, minimum), time per call, time per frame and the longest
    // frame, over the valid frames; frames without data count as frames with no calls.
    static void printSummary(std::ostream& stream, const TimerNode& node, std::uint32_t frames);
    // Every frame's time, newest first ("invalid, " and "no data, " where there is none).
    static void printSeries(std::ostream& stream, const TimerNode& node, std::uint32_t frames);
    // Even frames against odd frames: the ratios of their average and of their longest times.
    static void printComparison(std::ostream& stream, const TimerNode& node, std::uint32_t frames);

    static float toMilliseconds(std::uint64_t nanoseconds) { return static_cast<float>(nanoseconds) * 1e-6f; }
};
}
