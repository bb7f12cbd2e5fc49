/*
 * Tests GPUTimer without a GPU, through a renderer whose time queries return scripted durations.
 * Only one query runs at a time: Begin and End each finish the running interval and start the
 * next, and StartNewFrame collects the results into the tree and returns the number of records.
 * Enabling and the nesting limit take effect at the next StartNewFrame. The timer is static, so
 * the fixture hands it a renderer in SetUp and withdraws it in TearDown.
 */
#include "engine/debug/GPUTimer.h"
#include "engine/debug/TimerNodePrinter.h"

#include "tests/engine/debug/DebugTestUtil.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>

namespace
{
using DebugTest::child;
using ZEPH::GPUTimer;
using ZEPH::TimerNode;

// A renderer whose queries measure scripted intervals: each begin() takes the next duration.
// A result becomes available only after a few polls, as GPU results arrive late.
class ScriptedRenderer : public ZEPH::GPUTimeQuerySource
{
public:
    // Each query counts itself in liveQueries, which lets the tests see when queries are made,
    // reused and destroyed.
    class Query : public ZEPH::GPUTimeObject
    {
    public:
        explicit Query(ScriptedRenderer& renderer)
            : m_renderer(renderer)
        {
            ++m_renderer.liveQueries;
        }
        ~Query() override { --m_renderer.liveQueries; }

        void begin() override
        {
            EXPECT_FALSE(m_renderer.queryRunning) << "two queries at once";
            m_renderer.queryRunning = true;
            // The duration is fixed when the query begins; once the script has run out, it is 0.
            m_nResult = m_renderer.durations.empty() ? 0 : m_renderer.durations.front();
            if (!m_renderer.durations.empty())
                m_renderer.durations.pop_front();
            m_nPollsLeft = 3;
        }
        void end() override { m_renderer.queryRunning = false; }
        // With 3 polls left, three calls answer false and the fourth answers true.
        bool isResultAvailable() override { return m_nPollsLeft-- <= 0; }
        std::uint64_t getResult() override { return m_nResult; }

    private:
        ScriptedRenderer& m_renderer;
        std::uint64_t m_nResult = 0;
        int m_nPollsLeft = 0;
    };

    ZEPH::GPUTimeObject* createGPUTimeObject() override { return new Query(*this); }
    bool isGPUDisjoint() override
    {
        // The flag clears itself when read, so setting it spoils one frame only.
        const bool disjoint = disjointNextCheck;
        disjointNextCheck = false;
        return disjoint;
    }

    std::deque<std::uint64_t> durations;
    bool disjointNextCheck = false;
    bool queryRunning = false;
    int liveQueries = 0;
};

// Call sites as the renderer writes them.
void begin(const char* name)
{
    if (GPUTimer::IsActive())
        GPUTimer::Begin(name);
}

class GPUTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GPUTimer::SetQuerySource(&renderer);
        GPUTimer::SetEnabled(false);
        GPUTimer::SetNestingDepthLimit(100);
        GPUTimer::StartNewFrame();
        GPUTimer::StartNewFrame();
        GPUTimer::ClearRecords();
    }
    void TearDown() override
    {
        GPUTimer::SetEnabled(false);
        GPUTimer::StartNewFrame();
        // The queries refer to the renderer and count down in it when destroyed, so they must go
        // before the renderer does.
        GPUTimer::ClearRecords();
        GPUTimer::SetQuerySource(nullptr);
    }

    static const TimerNode& root() { return GPUTimer::getTree().getRoot(); }

    // Scene (10) { Shadows (20) } Scene again (30), then 40 until the frame ends.
    void renderFrame()
    {
        // Assigning the whole list drops durations left over from a frame that was not measured.
        renderer.durations = {10, 20, 30, 40};
        begin("Scene");
        begin("Shadows");
        GPUTimer::End();
        GPUTimer::End();
    }

    ScriptedRenderer renderer;
};

TEST_F(GPUTimerTest, SectionsSumTheirIntervalsAndEnablingWaitsForTheNextFrame)
{
    GPUTimer::SetEnabled(true);
    renderFrame(); // not active yet: nothing is measured
    EXPECT_EQ(GPUTimer::StartNewFrame(), 0);
    EXPECT_EQ(root().getFilled(), 0u);

    renderFrame();
    // Two Begins and two Ends make four records.
    EXPECT_EQ(GPUTimer::StartNewFrame(), 4);
    EXPECT_FALSE(renderer.queryRunning);
    const TimerNode* scene = child(root(), "Scene");
    ASSERT_NE(scene, nullptr);
    const TimerNode* shadows = child(*scene, "Shadows");
    ASSERT_NE(shadows, nullptr);
    // Scene's own intervals are 10 and 30, and Shadows adds 20, which makes 60.
    EXPECT_EQ(scene->current().time, 60u); // its own intervals and its child's
    EXPECT_EQ(scene->current().count, 1);
    EXPECT_EQ(shadows->current().time, 20u);
    EXPECT_EQ(GPUTimer::GetLastFrameRecordTotalTime(), 60u); // the last interval is not counted

    // Queries are pooled: a second frame makes no new ones.
    const int queries = renderer.liveQueries;
    renderFrame();
    GPUTimer::StartNewFrame();
    EXPECT_EQ(renderer.liveQueries, queries);
    // The node found earlier is used again, now with two frames in it.
    EXPECT_EQ(scene->getFilled(), 2u);

    GPUTimer::ClearRecords();
    EXPECT_EQ(renderer.liveQueries, 0);
}

TEST_F(GPUTimerTest, NestingLimitCutsInnerSectionsFromTheNextFrame)
{
    struct Case
    {
        int limit;
        std::int32_t records;
        bool scene;
        bool shadows;
    };
    // renderFrame nests two deep, so a limit of 2 still measures everything. A limit of 1 leaves
    // the Begin and End of Scene, two records, and 0 leaves none.
    const Case cases[] = {
        {100, 4, true, true},
        {2, 4, true, true},
        {1, 2, true, false},
        {0, 0, false, false},
        {-5, 0, false, false}, // stored as 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        // Switching off and ending two frames discards the previous case's tree, so that a missing
        // node really means it was not measured.
        GPUTimer::SetEnabled(false);
        GPUTimer::StartNewFrame();
        GPUTimer::StartNewFrame();
        GPUTimer::SetEnabled(true);
        GPUTimer::SetNestingDepthLimit(c.limit);
        GPUTimer::StartNewFrame(); // latches the limit and starts measuring

        renderFrame();
        EXPECT_EQ(GPUTimer::StartNewFrame(), c.records);
        const TimerNode* scene = child(root(), "Scene");
        EXPECT_EQ(scene != nullptr, c.scene);
        EXPECT_EQ(scene != nullptr && child(*scene, "Shadows") != nullptr, c.shadows);
        if (c.scene && !c.shadows)
        {
            // One query ran from Begin to End: the inner calls only moved the depth.
            EXPECT_EQ(scene->current().time, 10u);
        }
    }
}

TEST_F(GPUTimerTest, ADisjointFrameIsMarkedInvalidAndTimingGoesOn)
{
    GPUTimer::SetEnabled(true);
    GPUTimer::StartNewFrame();
    renderFrame();
    GPUTimer::StartNewFrame();

    renderFrame();
    renderer.disjointNextCheck = true;
    // The disjoint check happens as the frame closes: its records are dropped, and the nodes
    // already in the tree get a count of -1 for that frame.
    EXPECT_EQ(GPUTimer::StartNewFrame(), 0);
    EXPECT_TRUE(GPUTimer::IsActive());
    const TimerNode* scene = child(root(), "Scene");
    ASSERT_NE(scene, nullptr);
    for (const TimerNode* node : {&root(), scene, child(*scene, "Shadows")})
        EXPECT_EQ(node->current().count, -1);

    renderFrame();
    GPUTimer::StartNewFrame();
    EXPECT_EQ(scene->current().time, 60u);

    std::ostringstream series;
    GPUTimer::PrintTree(series, 3, &ZEPH::TimerNodePrinter::printSeries);
    // Times are printed in milliseconds, so 60 ns reads 6e-05, and the disjoint frame stands
    // between the two good ones.
    EXPECT_NE(series.str().find("\n  Scene: 6e-05, invalid, 6e-05, "), std::string::npos) << series.str();
}
}
