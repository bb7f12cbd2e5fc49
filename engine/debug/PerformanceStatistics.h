#pragma once

#include "engine/debug/BandTable.h"
#include "engine/debug/FrameHistory.h"

#include <cstdint>
#include <string>

namespace ZEPH
{
// The engine's collector of per-frame figures: the ring of the last 5000 frames, janks, time per
// frame-rate band, time per band of the net and logic latencies, loading-phase marks and areas,
// the report files and the render experiments. One per process; main-loop thread only.
class PerformanceStatistics
{
public:
    struct RecentFps
    {
        float average = 0.0f;
        float minimum = 0.0f;
        float maximum = 0.0f;
    };

    // Once per main-loop tick: closes the frame that just ended, and the timers' frames.
    static void StartNewFrame();
    // Forgets the frame history, janks, band tables and a running experiment (a game ended);
    // the next frame only takes its start.
    static void Reset();

    // A ping result of the network tick (999 when the ping failed).
    static void AddNetPing(std::uint32_t milliseconds);
    // Answers the new last-sample stamp.
    static std::int64_t AddLogicPing(std::uint32_t milliseconds);

    static void RecordCurrentTime(const std::string& name);
    static void StartRecordCurrentAreaTime(const std::string& name);
    static void StopRecordCurrentAreaTime(const std::string& name);
    // Logs the sections and areas once the need-print flag (or force) is set, then switches
    // recording off.
    static void PrintRecordTimeString(bool force);
    static void SetEnableRecordTime(bool on);
    static void SetNeedPrintRecordTime(bool on);

    static int GetJankCount();
    static std::uint64_t GetCPULastFrameRecordTotalTime();
    static std::uint64_t GetGPULastFrameRecordTotalTime();
    static BandTable::Seconds GetFpsInfo();
    static BandTable::Seconds GetNetPingInfo();
    static BandTable::Seconds GetLogicPingInfo();
    static RecentFps GetRecentFps(int frames);

    // The reports, written into the writeable directory.
    static void PrintResults(int frameCount);
    static void PrintRecordSeries(int frameCount);
    static void ProfilePerformance(std::uint32_t frameCount);
    static void StepRenderExperiment();

    static const FrameHistory& getFrameHistory();
    static bool isRenderExperimentRunning();
};
}
