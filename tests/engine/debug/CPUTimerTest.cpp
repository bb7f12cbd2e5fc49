/*
 * Drives CPUTimer frame by frame and reads the tree it builds from the measured sections.
 * StartNewFrame closes a frame, adds its records to the tree and returns their number. SetEnabled
 * changes the recording only at the next StartNewFrame, so a test ends one frame after it before
 * it measures. The timer's state is static, and the fixture therefore switches it off and empties
 * it around each of its tests.
 */
#include "engine/debug/CPUTimer.h"
#include "engine/debug/TimeStamp.h"
#include "engine/debug/btIProfiler.h"

#include "tests/engine/debug/DebugTestUtil.h"

#include <gtest/gtest.h>

namespace
{
using DebugTest::child;
using ZEPH::CPUTimer;
using ZEPH::TimerNode;

// A call site as the engine writes them.
void section(const char* name)
{
    if (CPUTimer::IsActive())
        CPUTimer::Begin(name);
    // End is not guarded, so with the timer inactive it runs without a Begin before it.
    CPUTimer::End();
}

class CPUTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPUTimer::SetEnabled(false);
        // Two frames are needed: the first makes the switch-off take effect, the second discards
        // the tree.
        endFrame();
        endFrame();
    }
    void TearDown() override { SetUp(); }

    static std::int32_t endFrame() { return CPUTimer::StartNewFrame(ZEPH::TimeStamp::now()); }
    static const TimerNode& root() { return CPUTimer::getTree().getRoot(); }
};

TEST_F(CPUTimerTest, EnablingTakesEffectAtTheNextFrame)
{
    CPUTimer::SetEnabled(true);
    // IsEnabled tells what was asked for, IsActive whether sections are being recorded now.
    EXPECT_TRUE(CPUTimer::IsEnabled());
    EXPECT_FALSE(CPUTimer::IsActive());
    section("NotMeasured");
    EXPECT_EQ(endFrame(), 0);
    EXPECT_TRUE(CPUTimer::IsActive());
    EXPECT_EQ(root().getFilled(), 0u);
    EXPECT_EQ(CPUTimer::GetLastFrameRecordTotalTime(), 0u);

    section("Measured");
    // The two records of closing the previous frame, then the section's two.
    EXPECT_EQ(endFrame(), 0 + 2);
    EXPECT_EQ(root().getFilled(), 1u);
    EXPECT_EQ(child(root(), "NotMeasured"), nullptr);
    const TimerNode* measured = child(root(), "Measured");
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->getFilled(), 1u);
    EXPECT_EQ(measured->current().count, 1);

    section("Measured");
    // Two records belong to closing the previous frame, which is itself a section, and two to
    // "Measured".
    EXPECT_EQ(endFrame(), 4);
    const TimerNode* closing = child(root(), "CPUTimer::StartNewFrame");
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->current().count, 1);
    EXPECT_EQ(root().current().count, 1);
    EXPECT_GT(CPUTimer::GetLastFrameRecordTotalTime(), 0u);
}

TEST_F(CPUTimerTest, DisablingDiscardsTheTreeAtTheFrameAfter)
{
    CPUTimer::SetEnabled(true);
    endFrame();
    section("Work");
    endFrame();
    ASSERT_NE(child(root(), "Work"), nullptr);

    CPUTimer::SetEnabled(false);
    section("Work");
    endFrame(); // the last measured frame
    EXPECT_FALSE(CPUTimer::IsActive());
    EXPECT_EQ(child(root(), "Work")->current().count, 1);
    // The tree stays readable for one frame after the last measurement and is dropped by this
    // call.
    endFrame();
    EXPECT_TRUE(root().getChildren().empty());
    EXPECT_EQ(root().getFilled(), 0u);
    EXPECT_EQ(CPUTimer::GetLastFrameRecordTotalTime(), 0u);
}

TEST_F(CPUTimerTest, PhysicsPhasesBecomeSectionsWhileMeasuring)
{
    CPUTimer::SetEnabled(true);
    btIProfiler* physics = ZEPH::getPhysicsProfiler();
    ASSERT_NE(physics, nullptr);
    endFrame();
    if (CPUTimer::IsActive())
        CPUTimer::Begin("PhysicsStep");
    // The zone opens between Begin and End, so it becomes a child of PhysicsStep and not of the
    // root.
    physics->enterZone("BT_activeSimulationIslands");
    physics->leaveZone();
    CPUTimer::End();
    endFrame();
    const TimerNode* step = child(root(), "PhysicsStep");
    ASSERT_NE(step, nullptr);
    ASSERT_NE(child(*step, "BT_activeSimulationIslands"), nullptr);

    CPUTimer::SetEnabled(false);
    // The profiler follows the enabled switch, not the frame: it is gone at once, without a frame
    // ending first.
    EXPECT_EQ(ZEPH::getPhysicsProfiler(), nullptr);
}

TEST_F(CPUTimerTest, ClearRecordsDropsTheOpenFrame)
{
    CPUTimer::SetEnabled(true);
    endFrame();
    section("Dropped");
    CPUTimer::ClearRecords();
    // The frame still counts for the root, but with no records and a time of 0.
    EXPECT_EQ(endFrame(), 0);
    EXPECT_EQ(child(root(), "Dropped"), nullptr);
    EXPECT_EQ(root().current().time, 0u);
    EXPECT_EQ(root().current().count, 1);
}
}

TEST(CPUTimerNames, OneNameOnePointerThatOutlivesTheCallersText)
{
    char buffer[] = "handle_tick";
    const char* name = buffer;
    const char* first = CPUTimer::internName(name);
    // Changing the caller's buffer shows that the interned name is a separate copy.
    buffer[0] = 'X';
    char other[] = "handle_tick";
    const char* again = other;
    EXPECT_EQ(first, CPUTimer::internName(again));
    EXPECT_STREQ("handle_tick", first);

    const char* different = "ui_event";
    EXPECT_NE(first, CPUTimer::internName(different));
    const char* empty = "";
    EXPECT_STREQ("", CPUTimer::internName(empty));
}

TEST_F(CPUTimerTest, TheFrameSectionOfTheTimerItselfIsInterned)
{
    CPUTimer::SetEnabled(true);
    endFrame();
    endFrame();
    const char* name = "CPUTimer::StartNewFrame";
    // Both sides are pointers, so this compares addresses. Record 0 opens the closing section and
    // carries its name, record 1 ends it and has none, and index 2 is past the last record.
    EXPECT_EQ(CPUTimer::internName(name), CPUTimer::GetRecordName(0));
    EXPECT_EQ(nullptr, CPUTimer::GetRecordName(1));
    EXPECT_EQ(nullptr, CPUTimer::GetRecordName(2));
}
