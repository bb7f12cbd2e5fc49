/*
 * Checks the parts behind the performance statistics one by one: the frame-rate and ping bands,
 * the ring of recent frames, the jank rule and the loading-time reports. Most tests build their
 * own object and pass in made-up times, so the expected numbers are exact. The last one drives the
 * shared PerformanceStatistics with real frames and can therefore check just sizes, signs and
 * order.
 */
#include "engine/debug/FrameHistory.h"
#include "engine/debug/FrameRateTable.h"
#include "engine/debug/JankList.h"
#include "engine/debug/LoadingTimeRecorder.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/PingBandTable.h"

#include "tests/engine/debug/DebugTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using DebugTest::Ms;
using namespace ZEPH;

TEST(FrameRateTable, BandEdges)
{
    struct Case
    {
        std::uint32_t milliseconds;
        const char* band;
    };
    // The rate is 1000 divided by the whole milliseconds, and a band holds rates strictly above
    // its lower edge. 33 ms gives 30.3 and stays in the 30 band, while 34 ms gives 29.4 and falls
    // to 25.
    const Case cases[] = {
        {0, "battle_fps_120"},   // shorter than 1 ms: infinite rate
        {1, "battle_fps_120"},   // 1000
        {8, "battle_fps_120"},   // 125
        {9, "battle_fps_60"},    // 111
        {16, "battle_fps_60"},   // 62.5
        {17, "battle_fps_30"},   // 58.8
        {33, "battle_fps_30"},   // 30.3
        {34, "battle_fps_25"},   // 29.4
        {40, "battle_fps_20"},   // exactly 25 belongs to the band below
        {50, "battle_fps_10"},   // exactly 20
        {100, "battle_fps_0"},   // exactly 10
        {5000, "battle_fps_0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.milliseconds);
        EXPECT_STREQ(FrameRateTable::bandOf(c.milliseconds), c.band);
    }
}

TEST(FrameRateTable, FramesAddTheirWholeMillisecondsToTheirBand)
{
    FrameRateTable table;
    // The fraction is dropped per frame and not carried over: 16.999999 ms and 16 ms add up to 32.
    // The half millisecond below likewise adds 0 to the top band.
    table.addFrame(16 * Ms + 999999); // counts as 16
    table.addFrame(16 * Ms);
    table.addFrame(Ms / 2);
    const auto& bands = table.getTable().getMilliseconds();
    // All seven bands are present once frames have been added, those without time at zero, so at()
    // finds bands no frame has fallen into.
    EXPECT_EQ(bands.size(), 7u);
    EXPECT_EQ(bands.at("battle_fps_60"), 32);
    EXPECT_EQ(bands.at("battle_fps_120"), 0);
    EXPECT_EQ(bands.at("battle_fps_0"), 0);

    // Whole seconds, rounded down.
    for (int i = 0; i < 28; ++i)
        table.addFrame(16 * Ms); // 32 + 448 = 480 ms
    // Three slow frames make 420 + 480 + 100 = 1000 ms, just reaching one second, while the 480 ms
    // of the 60 band round down to 0. A frame of exactly 100 ms still counts as slowest.
    table.addFrame(420 * Ms);   // battle_fps_0
    table.addFrame(480 * Ms);
    table.addFrame(100 * Ms);
    const BandTable::Seconds seconds = table.getTable().getSeconds();
    EXPECT_EQ(seconds.at("battle_fps_60"), 0u);
    EXPECT_EQ(seconds.at("battle_fps_0"), 1u); // 1000 ms
}

TEST(PingBandTable, BandsAndTheFirstSample)
{
    PingBandTable table("battle_net_ping_");
    // A sample is credited with the time since the one before it. The first has none before it, so
    // it creates the bands and sets the stamp but adds no time.
    table.addSample(30, 1 * Ms); // only sets the table up
    const auto& bands = table.getTable().getMilliseconds();
    ASSERT_EQ(bands.size(), 8u);
    for (const auto& [name, value] : bands)
        EXPECT_EQ(value, 0) << name;
    EXPECT_EQ(bands.count("battle_net_ping_150"), 1u);

    struct Case
    {
        std::uint32_t ping;
        const char* band;
    };
    // The upper edge belongs to the band: 50 is still in band 0, and 51 opens band 50.
    const Case cases[] = {
        {50, "battle_net_ping_0"},    {51, "battle_net_ping_50"},   {100, "battle_net_ping_50"},
        {101, "battle_net_ping_100"}, {200, "battle_net_ping_100"}, {300, "battle_net_ping_200"},
        {400, "battle_net_ping_300"}, {500, "battle_net_ping_400"}, {501, "battle_net_ping_500"},
        {999, "battle_net_ping_500"},
    };
    std::int64_t now = 1 * Ms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ping);
        // Several pings share a band, so the check is on the growth of 5000 ms and not on the
        // total.
        const std::int32_t before = table.getTable().getMilliseconds().at(c.band);
        now += 5000 * Ms;
        table.addSample(c.ping, now);
        EXPECT_EQ(table.getTable().getMilliseconds().at(c.band), before + 5000);
        EXPECT_EQ(table.getLastSampleStamp(), now);
    }
    EXPECT_EQ(table.getTable().getMilliseconds().at("battle_net_ping_150"), 0);

    // Clearing also forgets the last stamp. If the stamp stayed, the next sample would put 5000 ms
    // into the 500 band.
    table.clear();
    table.addSample(999, now + 5000 * Ms); // first sample again
    EXPECT_EQ(table.getTable().getMilliseconds().at("battle_net_ping_500"), 0);
}

TEST(JankList, JankRule)
{
    struct Case
    {
        std::int64_t d0, d1, d2, d3;
        bool jank;
    };
    // A frame is a jank when d0 is greater than twice the average of the three frames before it.
    // The comparison is strict, so four zero durations give no jank, and the average is an integer
    // division.
    const Case cases[] = {
        {20 * Ms, 10 * Ms, 10 * Ms, 10 * Ms, false}, // twice the average is not above it
        {21 * Ms, 10 * Ms, 10 * Ms, 10 * Ms, true},
        {20, 10, 10, 11, false},                     // (31 / 3) * 2 = 20 in integers
        {21, 10, 10, 11, true},
        {0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d0);
        EXPECT_EQ(JankList::isJank(c.d0, c.d1, c.d2, c.d3), c.jank);
    }
}

TEST(JankList, NeedsFourFramesAndForgetsAfterSixtySeconds)
{
    FrameHistory history;
    JankList janks;
    // The fourth frame is the first with three before it: 50 ms against 2 * 10 ms is a jank. The
    // clock stands at 80 ms when it is recorded.
    const std::int64_t durations[] = {10 * Ms, 10 * Ms, 10 * Ms, 50 * Ms};
    std::int64_t start = 0;
    for (std::int64_t duration : durations)
    {
        history.push(start, duration);
        start += duration;
        janks.onFrame(history, start);
    }
    EXPECT_EQ(janks.getCount(), 1u);

    // The added frames must not be janks themselves. For 10 ms after 50, 10 and 10 the limit is
    // about 46 ms, so the count can change just by the old jank growing older than sixty seconds.
    history.push(start, 10 * Ms);
    janks.onFrame(history, start + 59 * 1000 * Ms);
    EXPECT_EQ(janks.getCount(), 1u);
    history.push(start, 10 * Ms);
    janks.onFrame(history, start + 61 * 1000 * Ms);
    EXPECT_EQ(janks.getCount(), 0u);

    FrameHistory three;
    JankList none;
    three.push(0, 10);
    three.push(10, 10);
    // A thousand against tens would be a clear jank, but this frame has two before it and the rule
    // needs three.
    three.push(20, 1000);
    none.onFrame(three, 1020);
    EXPECT_EQ(none.getCount(), 0u);
}

TEST(FrameHistory, WindowAndRecordCounts)
{
    FrameHistory history;
    // An empty history must give 0 fps instead of dividing by a span of zero.
    EXPECT_EQ(history.window(10).frames, 0u);
    EXPECT_EQ(history.window(10).getFps(), 0.0f);

    history.push(0, 10 * Ms);
    history.push(10 * Ms, 30 * Ms);
    history.push(40 * Ms, 10 * Ms);
    // Index 0 is the newest frame, so the counts are 6, 2 and, for the oldest, the untouched 0.
    history.newest().cpuRecordCount = 6;
    history.at(1).cpuRecordCount = 2;

    // Asking for more frames than recorded gives those there are: 3 frames in 50 ms are 60 fps.
    // The newest two last 30 + 10 = 40 ms, which is 50 fps.
    const FrameWindow all = history.window(100);
    EXPECT_EQ(all.frames, 3u);
    EXPECT_EQ(all.span, 50 * Ms);
    EXPECT_EQ(all.shortest, 10 * Ms);
    EXPECT_EQ(all.longest, 30 * Ms);
    EXPECT_FLOAT_EQ(all.getFps(), 60.0f);

    const FrameWindow two = history.window(2);
    EXPECT_EQ(two.span, 40 * Ms);
    EXPECT_FLOAT_EQ(two.getFps(), 50.0f);

    const RecordCountSummary counts = history.cpuRecordCounts(3);
    EXPECT_FLOAT_EQ(counts.average, 8.0f / 3.0f);
    EXPECT_EQ(counts.minimum, 0);
    EXPECT_EQ(counts.maximum, 6);

    // The ring keeps the newest Capacity frames.
    for (std::uint32_t i = 0; i < FrameHistory::Capacity; ++i)
        history.push(100 * Ms + i, 1);
    EXPECT_EQ(history.getFilled(), FrameHistory::Capacity);
    // Capacity new frames have pushed out the three pushed first, so the oldest one left is the
    // first of the loop, with i = 0.
    EXPECT_EQ(history.at(FrameHistory::Capacity - 1).start, 100 * Ms);
}

TEST(LoadingTimeRecorder, SectionReport)
{
    LoadingTimeRecorder recorder;
    recorder.recordSection("ignored", 1); // not recording yet
    EXPECT_EQ(recorder.getSectionCount(), 0u);

    recorder.setRecording(true);
    recorder.recordSection("setupResource 1", 1000);
    recorder.recordSection("setupResource 2", 1250);
    recorder.recordSection("record end", 2000);
    // A row runs from one mark to the next with its share of the total: 1250 - 1000 = 250 of 1000
    // is 25%. The closing row spans first to last mark and has no share. Names are right-aligned
    // to 32 columns.
    const std::string expected = std::string("                 setupResource 1 \t                 setupResource 2\t time:  250 \t 25.0000%\n") +
                                 "                 setupResource 2 \t                      record end\t time:  750 \t 75.0000%\n" +
                                 "                 setupResource 1 \t                      record end\t time: 1000\n";
    EXPECT_EQ(recorder.takeSectionReport(), expected.c_str());
    EXPECT_EQ(recorder.takeSectionReport(), ""); // emptied

    // Recording is still on after a report was taken. A single mark has no pair to show, so just
    // the closing row remains, from the mark to itself with time 0.
    recorder.recordSection("only", 5);
    EXPECT_EQ(recorder.takeSectionReport(),
              "                            only \t                            only\t time:    0\n");
}

TEST(LoadingTimeRecorder, AreaReport)
{
    LoadingTimeRecorder recorder;
    recorder.setRecording(true);
    recorder.stopArea("neverStarted", 10); // ignored
    // Runs of the same area are summed: 50 + 30 = 80 in two counts.
    recorder.startArea("load", 100);
    recorder.stopArea("load", 150);
    recorder.startArea("load", 200);
    recorder.stopArea("load", 230);
    EXPECT_EQ(recorder.takeAreaReport(), "                            load \tcount    2\t time:   80\n");

    // Two starts against one stop cannot be paired, so the report names the area with an error in
    // place of a time. Taking the report clears that state too.
    recorder.startArea("broken", 1);
    recorder.startArea("broken", 2);
    recorder.stopArea("broken", 3);
    EXPECT_EQ(recorder.takeAreaReport(), "brokenarea number exception\n");
    EXPECT_EQ(recorder.takeAreaReport(), "");
}

TEST(PerformanceStatistics, ResetSkipsTheNextFrame)
{
    PerformanceStatistics::Reset();
    // A duration needs a frame start before it, and Reset has dropped the old one. Otherwise the
    // first frame would include the time that passed before the reset.
    PerformanceStatistics::StartNewFrame(); // only takes the start
    EXPECT_EQ(PerformanceStatistics::getFrameHistory().getFilled(), 0u);
    PerformanceStatistics::StartNewFrame();
    EXPECT_EQ(PerformanceStatistics::getFrameHistory().getFilled(), 1u);
    PerformanceStatistics::StartNewFrame();
    EXPECT_EQ(PerformanceStatistics::getFrameHistory().getFilled(), 2u);
    EXPECT_EQ(PerformanceStatistics::GetFpsInfo().size(), 7u);

    const PerformanceStatistics::RecentFps recent = PerformanceStatistics::GetRecentFps(20);
    EXPECT_GT(recent.average, 0.0f);
    EXPECT_LE(recent.minimum, recent.maximum);
    // Asking for zero frames must give 0 and not divide by zero.
    EXPECT_EQ(PerformanceStatistics::GetRecentFps(0).average, 0.0f);

    // One ping is enough for all eight bands to appear, though it adds no time yet.
    PerformanceStatistics::AddNetPing(40);
    EXPECT_EQ(PerformanceStatistics::GetNetPingInfo().size(), 8u);
    EXPECT_GT(PerformanceStatistics::AddLogicPing(40), 0);

    PerformanceStatistics::Reset();
    EXPECT_EQ(PerformanceStatistics::getFrameHistory().getFilled(), 0u);
    EXPECT_TRUE(PerformanceStatistics::GetFpsInfo().empty());
    EXPECT_TRUE(PerformanceStatistics::GetNetPingInfo().empty());
    EXPECT_EQ(PerformanceStatistics::GetJankCount(), 0);
    PerformanceStatistics::StartNewFrame();
    EXPECT_EQ(PerformanceStatistics::getFrameHistory().getFilled(), 0u);
}
}
