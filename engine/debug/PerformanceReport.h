#pragma once

#include "engine/debug/FrameHistory.h"

#include <ostream>

namespace ZEPH
{
// The texts of the report files "PerformanceStatistics.log" (summary of the newest frames and
// both timer trees with per-section averages) and "RecordSeries.log" (both timer trees with each
// section's time in every frame). A frameCount of 0 gives the failure text instead; a negative
// one covers every recorded frame.
class PerformanceReport
{
public:
    static constexpr const char* ResultsFileName = "PerformanceStatistics.log";
    static constexpr const char* RecordSeriesFileName = "RecordSeries.log";

    static void writeResults(std::ostream& stream, int frameCount, const FrameHistory& history);
    static void writeRecordSeries(std::ostream& stream, int frameCount);
};
}
