#pragma once

#include "engine/debug/FrameHistory.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <fstream>

namespace ZEPH
{
// The A/B test of the renderer's shortcuts: each of eight shortcuts is switched off and on in
// alternate frames for N frames, then the "on" frames are compared with the "off" frames in
// "ProfilingReport.log". A run lasts 8 x (N + 1) frames.
class RenderExperiment
{
public:
    static constexpr int RowCount = 8;
    static constexpr const char* ReportFileName = "ProfilingReport.log";

    // Starts a run over frameCount frames a shortcut (made even, at most 5000); ignored while a
    // run is in progress. A frameCount below 2 writes the failure into the report and stops.
    void start(std::uint32_t frameCount, const String& reportPath);
    // Advances the run once a frame, after the frame history and the timers were updated.
    void step(const FrameHistory& history);
    // Abandons a run without writing further and closes its report.
    void stop();

    bool isRunning() const { return m_nRemaining > 0; }
    std::int32_t getFramesPerRow() const { return m_nFrames; }

private:
    void writeRow(int row, const FrameHistory& history);

    std::int32_t m_nRemaining = 0;
    std::int32_t m_nFrames = 0;
    std::int32_t m_nCounter = 0;
    bool m_bToggle = false;
    std::ofstream m_stream;
};
}
