/*
 * Runs the performance statistics end to end and reads back the text reports they write. The
 * fixture points the log directory at a temporary folder, and the tests drive frames by calling
 * StartNewFrame, then compare the files line by line. The experiment tests also watch the flags of
 * RenderExperimentSwitch, which a run turns on and off from frame to frame. Statistics, timers,
 * flags and log directory are shared by the process, so a test has to put them back.
 */
#include "engine/debug/CPUTimer.h"
#include "engine/debug/GPUTimer.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/RenderExperiment.h"
#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/log/Log.h"

#include "tests/engine/debug/DebugTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using DebugTest::lines;
using namespace ZEPH;

// Reads the whole file through its stream buffer, so line ends and blank lines stay as written. A
// file that cannot be opened yields an empty string, which fails the comparisons against expected
// text.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class PerformanceReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Seed and test name together keep the folders of different tests apart, so a report left
        // by one is not read by another.
        m_directory = std::filesystem::temp_directory_path() /
                      ("pelorin-report-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_directory);
        m_previousDirectory = Log::getLogDirectory();
        // The directory is handed over with a closing slash, and the tests then find the reports
        // directly inside m_directory.
        Log::setLogDirectory((m_directory.string() + "/").c_str());
        PerformanceStatistics::Reset();
    }
    void TearDown() override
    {
        // Reset comes first because it also ends an experiment run that a test left going, with
        // its flag turned off.
        PerformanceStatistics::Reset();
        CPUTimer::SetEnabled(false);
        GPUTimer::SetEnabled(false);
        for (int i = 0; i < 2; ++i)
            PerformanceStatistics::StartNewFrame();
        // The log directory goes back before the folder is deleted, so the log is not left
        // pointing at a removed path.
        Log::setLogDirectory(m_previousDirectory);
        std::filesystem::remove_all(m_directory);
    }

    std::filesystem::path m_directory;
    String m_previousDirectory;
};

TEST_F(PerformanceReportTest, AFrameCountOfZeroWritesTheFailure)
{
    PerformanceStatistics::PrintResults(0);
    EXPECT_EQ(readFile(m_directory / "PerformanceStatistics.log"),
              "PerformanceStatistics::PrintResults failed. frameCount must >= 1");
    PerformanceStatistics::PrintRecordSeries(0);
    EXPECT_EQ(readFile(m_directory / "RecordSeries.log"),
              "PerformanceStatistics::PrintRecordSeries failed. frameCount must >= 1");
    // An experiment compares frames with a shortcut on against frames with it off, so it needs one
    // of each: two is the least it accepts.
    PerformanceStatistics::ProfilePerformance(1);
    EXPECT_FALSE(PerformanceStatistics::isRenderExperimentRunning());
    EXPECT_EQ(readFile(m_directory / "ProfilingReport.log"),
              "PerformanceStatistics::ProfilePerformance failed. frameCount must >= 2");
}

TEST_F(PerformanceReportTest, ReportsCarryTheMeasuredFrames)
{
    CPUTimer::SetEnabled(true);
    // Six frames are driven but the reports ask for three and two, so the frame counts in the text
    // follow the argument and not the number recorded.
    for (int frame = 0; frame < 6; ++frame)
    {
        if (CPUTimer::IsActive())
            CPUTimer::Begin("Tick");
        CPUTimer::End();
        PerformanceStatistics::StartNewFrame();
    }

    PerformanceStatistics::PrintResults(3);
    const std::vector<std::string> results = lines(readFile(m_directory / "PerformanceStatistics.log"));
    ASSERT_GE(results.size(), 11u);
    EXPECT_EQ(results[0], "==== CPU ====");
    EXPECT_EQ(results[1].rfind("FPS: ", 0), 0u);
    // Every frame: Tick, and the closing of both timers' previous frames.
    EXPECT_EQ(results[2], "CPU Timer Count: 6, 6, 6");
    EXPECT_EQ(results[3], "GPU Timer Count: 0, 0, 0");
    EXPECT_EQ(results[4].rfind("FrameTime: ", 0), 0u);
    EXPECT_EQ(results[5].rfind(": 1, 1, 1, ", 0), 0u); // the root
    // Sections in order of first appearance.
    EXPECT_EQ(results[6].rfind("  GPUTimer::StartNewFrame: 1, 1, 1, ", 0), 0u);
    EXPECT_EQ(results[7].rfind("  Tick: 1, 1, 1, ", 0), 0u);
    EXPECT_EQ(results[8].rfind("  CPUTimer::StartNewFrame: 1, 1, 1, ", 0), 0u);
    EXPECT_EQ(results[9], "");
    EXPECT_EQ(results[10], "==== GPU ===="); // the GPU timer is off: no tree

    PerformanceStatistics::PrintRecordSeries(2);
    const std::vector<std::string> series = lines(readFile(m_directory / "RecordSeries.log"));
    // The seven lines are the CPU heading, the root, its three sections, a blank line and the GPU
    // heading, which puts Tick at index 3.
    ASSERT_EQ(series.size(), 7u);
    EXPECT_EQ(series[0], "==== CPU ====");
    EXPECT_EQ(series[3].rfind("  Tick: ", 0), 0u);
    // A comma follows each value, so the number of commas is the number of frames printed.
    EXPECT_EQ(std::count(series[3].begin(), series[3].end(), ','), 2); // two frames
    EXPECT_EQ(series[6], "==== GPU ====");
}

// True while one of the eight shortcuts an experiment steps through is on. A shortcut added to the
// experiment has to be added here too, or a flag left on would go unnoticed.
bool anyRowFlagOn()
{
    const RenderExperimentSwitch* flags = RenderExperimentSwitch::Instance();
    return flags->isDrawCallDisabled() || flags->isMinimumGeometry() || flags->isColorBlendDisabled() ||
           flags->isZTestDisabled() || flags->isZWriteDisabled() || flags->isUseSmallTexture() ||
           flags->isUseSmallViewport() || flags->isClearColorDisabled();
}

TEST_F(PerformanceReportTest, AnExperimentRunAlternatesEachShortcutAndReportsIt)
{
    // After the Reset in SetUp the first frame merely takes the start time, so it is spent before
    // the run begins.
    PerformanceStatistics::StartNewFrame();
    PerformanceStatistics::ProfilePerformance(7); // six frames a shortcut
    EXPECT_TRUE(GPUTimer::IsEnabled());
    // Were this call obeyed, the rows would grow past six frames, and both the pattern below and
    // the end after 56 frames would be off.
    PerformanceStatistics::ProfilePerformance(100); // ignored while running

    // The last row runs first: off, on, off, on, off, on, then its finishing frame.
    std::vector<bool> clearColor;
    for (int frame = 0; frame < 7; ++frame)
    {
        PerformanceStatistics::StartNewFrame();
        clearColor.push_back(RenderExperimentSwitch::Instance()->isClearColorDisabled());
    }
    EXPECT_EQ(clearColor, (std::vector<bool>{false, true, false, true, false, true, false}));

    // Eight shortcuts take seven frames each, six measured and one finishing, so 8 * 7 = 56 frames
    // end the run. Seven of them have passed already.
    for (int frame = 7; frame < 8 * 7; ++frame)
        PerformanceStatistics::StartNewFrame();
    EXPECT_FALSE(PerformanceStatistics::isRenderExperimentRunning());
    EXPECT_FALSE(anyRowFlagOn());

    std::vector<std::string> headers;
    for (const std::string& line : lines(readFile(m_directory / "ProfilingReport.log")))
    {
        if (line.rfind("==== ", 0) == 0)
            headers.push_back(line);
    }
    // The reverse of the order in which anyRowFlagOn lists the flags, as the run goes from the
    // last row to the first.
    const std::vector<std::string> expected = {
        "==== ClearColorDisabled====", "==== UseSmallViewport====", "==== UseSmallTexture====",
        "==== ZWriteDisabled====",     "==== ZTestDisabled====",    "==== ColorBlendDisabled====",
        "==== MinimumGeometry====",    "==== DrawCallDisabled====",
    };
    EXPECT_EQ(headers, expected);
}

TEST_F(PerformanceReportTest, ResetStopsARunWithItsShortcutOff)
{
    PerformanceStatistics::StartNewFrame();
    PerformanceStatistics::ProfilePerformance(4);
    // The first frame of a row runs with the shortcut off and the second with it on, so two frames
    // are needed to catch a flag that Reset must clear.
    PerformanceStatistics::StartNewFrame();
    PerformanceStatistics::StartNewFrame(); // the last row's flag is now on
    ASSERT_TRUE(RenderExperimentSwitch::Instance()->isClearColorDisabled());
    PerformanceStatistics::Reset();
    EXPECT_FALSE(PerformanceStatistics::isRenderExperimentRunning());
    EXPECT_FALSE(anyRowFlagOn());

    // The report of the abandoned run is closed, so a new run can start at once.
    PerformanceStatistics::ProfilePerformance(2);
    EXPECT_TRUE(PerformanceStatistics::isRenderExperimentRunning());
}

TEST(RenderExperiment, FramesPerShortcutAreEvenAndAtMostTheRing)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "pelorin-experiment-rows.log";
    struct Case
    {
        std::uint32_t requested;
        std::int32_t frames;
    };
    // An odd request drops to the even number below, which gives the on and off halves equal
    // length: 7 becomes 6 and 4999 becomes 4998. 20000 is cut to 5000.
    for (const Case& c : {Case{7, 6}, Case{2, 2}, Case{3, 2}, Case{20000, 5000}, Case{4999, 4998}})
    {
        SCOPED_TRACE(c.requested);
        RenderExperiment experiment;
        experiment.start(c.requested, path.string().c_str());
        EXPECT_EQ(experiment.getFramesPerRow(), c.frames);
        experiment.stop();
    }
    std::filesystem::remove(path);
    // This test runs outside the fixture, so no TearDown turns the GPU timer off after the
    // experiments.
    GPUTimer::SetEnabled(false);
}

TEST(RenderExperimentSwitch, QueuesAreEnabledUntilSet)
{
    RenderExperimentSwitch* flags = RenderExperimentSwitch::Instance();
    EXPECT_EQ(flags, RenderExperimentSwitch::Instance());
    EXPECT_TRUE(flags->getRenderQueueEnable("NeverSet"));
    // The switch object is shared by the process; the queue is enabled again below, so later tests
    // find it as it was.
    flags->setRenderQueueEnable("Water", false);
    EXPECT_FALSE(flags->getRenderQueueEnable("Water"));
    flags->setRenderQueueEnable("Water", true);
    EXPECT_TRUE(flags->getRenderQueueEnable("Water"));
}
}
