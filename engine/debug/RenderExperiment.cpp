/*
 * Measures what each renderer shortcut costs or saves by alternating it frame by frame and
 * comparing the two halves. start opens the report and arms the counters, then step, called once a
 * frame, flips the flag of the current row until its frames are used up. The step after that turns
 * the flag off, has writeRow compare the frames in the history, and moves to the next lower row.
 * m_nRemaining is both the current row number and the running state, so 0 means idle.
 */
#include "engine/debug/RenderExperiment.h"

#include "engine/debug/GPUTimer.h"
#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/debug/TimerNodePrinter.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <limits>

namespace ZEPH
{
namespace
{
struct Row
{
    const char* name;
    void (*set)(RenderExperimentSwitch& flags, bool on);
};

// Rows 1 to 8; a run goes from the last row to the first.
constexpr Row Rows[RenderExperiment::RowCount] = {
    {"DrawCallDisabled", [](RenderExperimentSwitch& flags, bool on) { flags.setDrawCallDisabled(on); }},
    {"MinimumGeometry", [](RenderExperimentSwitch& flags, bool on) { flags.setMinimumGeometry(on); }},
    {"ColorBlendDisabled", [](RenderExperimentSwitch& flags, bool on) { flags.setColorBlendDisabled(on); }},
    {"ZTestDisabled", [](RenderExperimentSwitch& flags, bool on) { flags.setZTestDisabled(on); }},
    {"ZWriteDisabled", [](RenderExperimentSwitch& flags, bool on) { flags.setZWriteDisabled(on); }},
    {"UseSmallTexture", [](RenderExperimentSwitch& flags, bool on) { flags.setUseSmallTexture(on); }},
    {"UseSmallViewport", [](RenderExperimentSwitch& flags, bool on) { flags.setUseSmallViewport(on); }},
    {"ClearColorDisabled", [](RenderExperimentSwitch& flags, bool on) { flags.setClearColorDisabled(on); }},
};

void setRowFlag(int row, bool on)
{
    // Rows are numbered from 1 because 0 means that no run is active, so callers must pass 1 to
    // RowCount.
    Rows[row - 1].set(*RenderExperimentSwitch::Instance(), on);
}

constexpr const char* TooFewFrames = "PerformanceStatistics::ProfilePerformance failed. frameCount must >= 2";

// Sum and extremes of the frames at even (on) or odd (off) distances.
struct HalfFrames
{
    std::int64_t sum = 0;
    std::int64_t shortest = std::numeric_limits<std::int64_t>::max();
    std::int64_t longest = 0;
    std::uint32_t frames = 0;

    void add(std::int64_t duration)
    {
        sum += duration;
        shortest = std::min(shortest, duration);
        longest = std::max(longest, duration);
        ++frames;
    }
    float fps(std::uint64_t halfCount) const
    {
        // With durations in nanoseconds, 30 frames that sum to 500000000 give 1e9 / 500000000 * 30
        // = 60. A sum of 0 gives 0 rather than a division by zero.
        return sum > 0 ? 1e9f / static_cast<float>(sum) * static_cast<float>(halfCount) : 0.0f;
    }
    static float rate(std::int64_t duration) { return duration > 0 ? 1e9f / static_cast<float>(duration) : 0.0f; }
};
}

void RenderExperiment::start(std::uint32_t frameCount, const String& reportPath)
{
    if (isRunning())
        return;
    if (m_stream.is_open())
        m_stream.close();
    // Error bits left by an earlier report outlive close(), so they are reset before the stream is
    // used again.
    m_stream.clear();
    m_stream.open(reportPath.c_str(), std::ios::out | std::ios::trunc);
    if (frameCount > 1)
    {
        GPUTimer::SetEnabled(true);
        m_nRemaining = RowCount;
        m_bToggle = false;
        m_nCounter = 0;
        // Clearing the lowest bit gives both halves the same number of frames: 7 becomes 6, and
        // 9000 is first cut to 5000.
        m_nFrames = static_cast<std::int32_t>(std::min<std::uint32_t>(frameCount, 5000) & ~1u);
        return;
    }
    ZEPH_LOG_ERROR("%s", TooFewFrames);
    m_stream << TooFewFrames;
    m_stream.close();
}

void RenderExperiment::step(const FrameHistory& history)
{
    if (m_nRemaining == 0)
        return;
    const int row = m_nRemaining;
    if (m_nCounter < m_nFrames)
    {
        // The flag set at this frame boundary holds for the frame that follows.
        setRowFlag(row, m_bToggle);
        // The toggle starts at false and the count is even, so the first frame of a row runs with
        // the flag off and the last with it on. writeRow relies on this to tell the halves apart.
        m_bToggle = !m_bToggle;
        ++m_nCounter;
        return;
    }

    // This extra step comes after the row's last frame has entered the history, which is why the
    // row is written here and not one step earlier.
    setRowFlag(row, false);
    --m_nRemaining;
    m_bToggle = false;
    m_nCounter = 0;
    writeRow(row, history);
    if (m_nRemaining == 0)
    {
        m_stream.flush();
        m_stream.close();
    }
}

void RenderExperiment::writeRow(int row, const FrameHistory& history)
{
    m_stream << "==== " << Rows[row - 1].name << "====" << '\n';

    // The newest frame ran with the shortcut on, so even distances are "on" frames.
    const std::uint64_t frames = std::min<std::uint64_t>(static_cast<std::uint64_t>(m_nFrames), history.getFilled());
    HalfFrames on;
    HalfFrames off;
    for (std::uint64_t i = 0; i < frames; ++i)
        (i % 2 == 0 ? on : off).add(history.at(i).duration);
    const float fpsOn = on.fps(frames / 2);
    const float fpsOff = off.fps(frames / 2);
    // Above 1 means the shortcut made frames faster. With 10 ms frames on and 20 ms frames off,
    // this is 100 / 50 = 2, and the first FrameTime figure below is 0.5.
    m_stream << "FPS: " << fpsOn / fpsOff << '\n';
    m_stream << "FrameTime: " << fpsOff / fpsOn << ", " << HalfFrames::rate(off.longest) / HalfFrames::rate(on.longest)
             << ", " << HalfFrames::rate(off.shortest) / HalfFrames::rate(on.shortest);

    GPUTimer::PrintTree(m_stream, m_nFrames, &TimerNodePrinter::printComparison);
    m_stream << '\n' << '\n';
}

void RenderExperiment::stop()
{
    // A shortcut left on would keep the renderer drawing wrongly after the run.
    if (m_nRemaining > 0)
        setRowFlag(m_nRemaining, false);
    m_nRemaining = 0;
    m_nFrames = 0;
    m_nCounter = 0;
    m_bToggle = false;
    if (m_stream.is_open())
        m_stream.close();
}
}
