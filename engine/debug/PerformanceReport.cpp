/*
 * Writes two report texts to a stream the caller owns. Both functions refuse a frameCount of 0 by
 * logging and writing the same failure text; otherwise the CPU tree comes before the GPU tree,
 * each printed by its timer. The printer function passed along decides between summaries and
 * per-frame series, and the summary report puts figures from the frame history first.
 */
#include "engine/debug/PerformanceReport.h"

#include "engine/debug/CPUTimer.h"
#include "engine/debug/GPUTimer.h"
#include "engine/debug/TimerNodePrinter.h"
#include "engine/log/Log.h"

namespace ZEPH
{
namespace
{
constexpr const char* ResultsFailure = "PerformanceStatistics::PrintResults failed. frameCount must >= 1";
constexpr const char* SeriesFailure = "PerformanceStatistics::PrintRecordSeries failed. frameCount must >= 1";

// The milliseconds of one frame at the given rate; 0 when there is no rate.
float rateToMilliseconds(float framesPerSecond)
{
    return framesPerSecond > 0.0f ? 1000.0f / framesPerSecond : 0.0f;
}

// Frames per second for one frame's duration; zero or negative durations give 0 instead of a
// division by zero.
float durationToRate(std::int64_t nanoseconds)
{
    return nanoseconds > 0 ? 1e9f / static_cast<float>(nanoseconds) : 0.0f;
}

void writeCounts(std::ostream& stream, const char* label, const RecordCountSummary& counts)
{
    stream << label << counts.average << ", " << counts.minimum << ", " << counts.maximum << '\n';
}
}

void PerformanceReport::writeResults(std::ostream& stream, int frameCount, const FrameHistory& history)
{
    if (frameCount == 0)
    {
        ZEPH_LOG_ERROR("%s", ResultsFailure);
        stream << ResultsFailure;
        return;
    }
    // A negative count, taken unsigned, covers every recorded frame.
    const auto frames = static_cast<std::uint64_t>(static_cast<std::uint32_t>(frameCount));
    // For example, -1 becomes 4294967295, far more than the 5000 frames kept.
    const FrameWindow window = history.window(frames);
    const float fps = window.getFps();

    stream << "==== CPU ====" << '\n';
    stream << "FPS: " << fps << '\n';
    writeCounts(stream, "CPU Timer Count: ", history.cpuRecordCounts(frames));
    writeCounts(stream, "GPU Timer Count: ", history.gpuRecordCounts(frames));
    // Order is average, minimum, maximum, as in the count lines. Durations pass through a rate and
    // back: 20000000 ns is 50 fps, then 20 ms. An empty duration stays 0 in both steps.
    stream << "FrameTime: " << rateToMilliseconds(fps) << ", " << rateToMilliseconds(durationToRate(window.shortest))
           << ", " << rateToMilliseconds(durationToRate(window.longest));

    // The trees get the signed frameCount as passed in, not the widened value used for the
    // history.
    CPUTimer::PrintTree(stream, frameCount, &TimerNodePrinter::printSummary);
    stream << '\n' << '\n' << "==== GPU ====";
    GPUTimer::PrintTree(stream, frameCount, &TimerNodePrinter::printSummary);
}

void PerformanceReport::writeRecordSeries(std::ostream& stream, int frameCount)
{
    if (frameCount == 0)
    {
        ZEPH_LOG_ERROR("%s", SeriesFailure);
        stream << SeriesFailure;
        return;
    }
    stream << "==== CPU ====";
    CPUTimer::PrintTree(stream, frameCount, &TimerNodePrinter::printSeries);
    stream << '\n' << '\n' << "==== GPU ====";
    GPUTimer::PrintTree(stream, frameCount, &TimerNodePrinter::printSeries);
}
}
