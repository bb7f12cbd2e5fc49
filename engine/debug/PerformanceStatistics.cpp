/*
 * Ties the frame history, jank list, band tables, loading marks and render experiment to one
 * per-process state and forwards calls to them. StartNewFrame drives the frame side: it stores the
 * finished frame, lets janks and frame rates read it, closes both timers' frames, then steps the
 * experiment. Pings and loading marks arrive through their own calls, independent of the frame.
 * Frames and pings are stamped with TimeStamp, loading marks with the calendar clock, so the two
 * kinds of time must not be subtracted from each other.
 */
#include "engine/debug/PerformanceStatistics.h"

#include "engine/debug/CPUTimer.h"
#include "engine/debug/FrameRateTable.h"
#include "engine/debug/GPUTimer.h"
#include "engine/debug/JankList.h"
#include "engine/debug/LoadingTimeRecorder.h"
#include "engine/debug/PerformanceReport.h"
#include "engine/debug/PingBandTable.h"
#include "engine/debug/RenderExperiment.h"
#include "engine/debug/TimeStamp.h"
#include "engine/log/Log.h"
#include "platform/time/WallClock.h"

#include <fstream>

namespace ZEPH
{
namespace
{
struct Statistics
{
    // While true, lastFrameStart holds no usable start, and the next StartNewFrame sets it instead
    // of recording a frame.
    bool firstFrame = true;
    std::int64_t lastFrameStart = 0;
    FrameHistory frames;
    JankList janks;
    FrameRateTable frameRates;
    PingBandTable netPing{"battle_net_ping_"};
    PingBandTable logicPing{"battle_logic_ping_"};
    bool needPrint = false;
    LoadingTimeRecorder loading;
    RenderExperiment experiment;
};

// Built on first use and never deleted, so it stays valid for calls made during static
// destruction.
Statistics& statistics()
{
    static auto* instance = new Statistics();
    return *instance;
}

// Loading phases are measured on the calendar clock, in milliseconds.
std::int64_t wallMilliseconds()
{
    return Platform::WallClock::nowNanoseconds() / 1000000;
}

String reportPath(const char* fileName)
{
    // The log directory is the root's writeable directory.
    return Log::getLogDirectory() + fileName;
}
}

void PerformanceStatistics::StartNewFrame()
{
    Statistics& stats = statistics();
    if (stats.firstFrame)
    {
        // There is no finished frame yet, so nothing is pushed and the timers' frames are not
        // closed on this call.
        stats.lastFrameStart = TimeStamp::now();
        stats.firstFrame = false;
        return;
    }

    // One reading ends the old frame and starts the new one, so no time falls between the two.
    const std::int64_t now = TimeStamp::now();
    stats.frames.push(stats.lastFrameStart, now - stats.lastFrameStart);
    stats.lastFrameStart = now;

    // Must follow the push: the jank test and the frame-rate table both read the newest entry,
    // which is the frame just stored.
    stats.janks.onFrame(stats.frames, TimeStamp::now());
    stats.frameRates.addFrame(stats.frames.newest().duration);

    const std::int32_t cpuRecords = CPUTimer::StartNewFrame(now);
    const std::int32_t gpuRecords = GPUTimer::StartNewFrame();
    // The record counts become known only when the timers close their frames, so they are filled
    // in after the push, into the same entry.
    stats.frames.newest().cpuRecordCount = cpuRecords;
    stats.frames.newest().gpuRecordCount = gpuRecords;

    // Comes last so that the experiment sees the finished frame with its record counts.
    StepRenderExperiment();
}

void PerformanceStatistics::Reset()
{
    // Loading marks and the need-print flag are not touched here, so a recording in progress
    // survives a reset.
    Statistics& stats = statistics();
    CPUTimer::ClearRecords();
    GPUTimer::ClearRecords();
    stats.janks.clear();
    stats.frameRates.clear();
    stats.netPing.clear();
    stats.logicPing.clear();
    stats.frames.resetFilled();
    stats.lastFrameStart = 0;
    stats.experiment.stop();
    // Makes the next StartNewFrame take a fresh start; otherwise the 0 set above would count as
    // the start of a huge frame.
    stats.firstFrame = true;
}

void PerformanceStatistics::AddNetPing(std::uint32_t milliseconds)
{
    statistics().netPing.addSample(milliseconds, TimeStamp::now());
}

std::int64_t PerformanceStatistics::AddLogicPing(std::uint32_t milliseconds)
{
    PingBandTable& table = statistics().logicPing;
    table.addSample(milliseconds, TimeStamp::now());
    return table.getLastSampleStamp();
}

void PerformanceStatistics::RecordCurrentTime(const std::string& name)
{
    statistics().loading.recordSection(name, wallMilliseconds());
}

void PerformanceStatistics::StartRecordCurrentAreaTime(const std::string& name)
{
    statistics().loading.startArea(name, wallMilliseconds());
}

void PerformanceStatistics::StopRecordCurrentAreaTime(const std::string& name)
{
    statistics().loading.stopArea(name, wallMilliseconds());
}

void PerformanceStatistics::PrintRecordTimeString(bool force)
{
    Statistics& stats = statistics();
    // Returning here keeps the marks, so they go on collecting until a later call prints them.
    if (!stats.needPrint && !force)
        return;
    // A section's time runs to the next mark, so this closing mark gives the last phase a
    // duration. It must precede the report, which empties the marks.
    if (stats.loading.isRecording())
        stats.loading.recordSection("record end", wallMilliseconds());

    const String sections = stats.loading.takeSectionReport();
    if (!sections.empty())
        ZEPH_LOG_ERROR("-------------------\n%s", sections.c_str());
    const String areas = stats.loading.takeAreaReport();
    if (!areas.empty())
        ZEPH_LOG_ERROR("-------------------\n%s", areas.c_str());

    // Both switches go off even after a forced print; further marks are ignored until
    // SetEnableRecordTime(true).
    stats.needPrint = false;
    stats.loading.setRecording(false);
}

void PerformanceStatistics::SetEnableRecordTime(bool on)
{
    statistics().loading.setRecording(on);
}

void PerformanceStatistics::SetNeedPrintRecordTime(bool on)
{
    statistics().needPrint = on;
}

int PerformanceStatistics::GetJankCount()
{
    return static_cast<int>(statistics().janks.getCount());
}

std::uint64_t PerformanceStatistics::GetCPULastFrameRecordTotalTime()
{
    return CPUTimer::GetLastFrameRecordTotalTime();
}

std::uint64_t PerformanceStatistics::GetGPULastFrameRecordTotalTime()
{
    return GPUTimer::GetLastFrameRecordTotalTime();
}

BandTable::Seconds PerformanceStatistics::GetFpsInfo()
{
    return statistics().frameRates.getTable().getSeconds();
}

BandTable::Seconds PerformanceStatistics::GetNetPingInfo()
{
    return statistics().netPing.getTable().getSeconds();
}

BandTable::Seconds PerformanceStatistics::GetLogicPingInfo()
{
    return statistics().logicPing.getTable().getSeconds();
}

PerformanceStatistics::RecentFps PerformanceStatistics::GetRecentFps(int frames)
{
    RecentFps recent;
    // Zero and negative counts give all zeros here, unlike the report, where a negative count
    // covers the whole history.
    if (frames <= 0)
        return recent;
    const FrameWindow window = statistics().frames.window(static_cast<std::uint64_t>(frames));
    if (window.frames == 0)
        return recent;
    recent.average = window.getFps();
    // The longest frame gives the lowest rate: 50000000 ns is 20 fps, while a shortest frame of
    // 10000000 ns gives a maximum of 100.
    recent.minimum = window.longest > 0 ? 1e9f / static_cast<float>(window.longest) : 0.0f;
    recent.maximum = window.shortest > 0 ? 1e9f / static_cast<float>(window.shortest) : 0.0f;
    return recent;
}

void PerformanceStatistics::PrintResults(int frameCount)
{
    // Truncation replaces the previous report, also when frameCount is 0 and just the failure text
    // is written.
    std::ofstream file(reportPath(PerformanceReport::ResultsFileName).c_str(), std::ios::out | std::ios::trunc);
    PerformanceReport::writeResults(file, frameCount, statistics().frames);
}

void PerformanceStatistics::PrintRecordSeries(int frameCount)
{
    std::ofstream file(reportPath(PerformanceReport::RecordSeriesFileName).c_str(), std::ios::out | std::ios::trunc);
    PerformanceReport::writeRecordSeries(file, frameCount);
}

void PerformanceStatistics::ProfilePerformance(std::uint32_t frameCount)
{
    // The report path is worked out now, at the start, and handed to the experiment.
    statistics().experiment.start(frameCount, reportPath(RenderExperiment::ReportFileName));
}

void PerformanceStatistics::StepRenderExperiment()
{
    Statistics& stats = statistics();
    // StartNewFrame already calls this for each frame it records, so an extra call is an extra
    // step on the same history.
    stats.experiment.step(stats.frames);
}

const FrameHistory& PerformanceStatistics::getFrameHistory()
{
    return statistics().frames;
}

bool PerformanceStatistics::isRenderExperimentRunning()
{
    return statistics().experiment.isRunning();
}
}
