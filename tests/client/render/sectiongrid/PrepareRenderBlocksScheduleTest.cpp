/*
 * Checks the upload budget on its own and then the schedule that carries sections from first sight
 * to drawable buffers. A frame has two halves: the main thread prepares the frame and updates GPU
 * buffers, then the tessellation thread walks the sections and works on them. What the walk finds
 * becomes the work list in the next prepareFrame, so a section moves on by alternating between the
 * halves. The schedule tests follow one section with a stone block and an empty one beside it
 * through their build states.
 */
#include "tests/client/render/sectiongrid/SectionGridFixture.h"

#include "client/blockrender/SectionDrawCounters.h"
#include "client/render/sectiongrid/SectionUploadBudget.h"

#include <gtest/gtest.h>

using QUADRON::SectionRenderer;
using QUADRON::SectionUploadBudget;
using namespace SectionGridTest;
using S = SectionRenderer;

TEST(SectionUploadBudget, TheShareMovesATenthOfTheWayTowardsWhatTheLastPassSuggests)
{
    SectionUploadBudget budget;
    // This literal is the float one step below 0.2f, which the strict comparison further down
    // relies on.
    EXPECT_EQ(budget.getShare(), 0.19999999f);
    EXPECT_EQ(budget.getProcessedShare(), 1.0f);
    EXPECT_LT(budget.getShare(), 0.2f);

    // No upload time yet: the raw share is the initial one.
    budget.update(0, 0, 0);
    EXPECT_FLOAT_EQ(budget.getShare(), 0.19999999f);
    EXPECT_EQ(budget.getBudgetUs(), 50000);

    // Any upload time: the raw share is 1 / processed share, at least 1, held at 0.9.
    for (const float processed : {1.0f, 0.25f})
    {
        SCOPED_TRACE(processed);
        SectionUploadBudget b;
        b.finishPass(processed == 1.0f ? 4 : 1, 4);
        EXPECT_EQ(b.getProcessedShare(), processed);
        b.update(120, 0, 0);
        // A processed share of 1 suggests 1 and a share of 0.25 suggests 4; both are held at 0.9.
        // The first update gives 0.09 + 0.9 * 0.2 = 0.27, the second 0.09 + 0.9 * 0.27 = 0.333.
        EXPECT_FLOAT_EQ(b.getShare(), 0.1f * 0.9f + 0.9f * 0.19999999f);
        b.update(1, 0, 0);
        EXPECT_FLOAT_EQ(b.getShare(), 0.1f * 0.9f + 0.9f * (0.1f * 0.9f + 0.9f * 0.19999999f));
    }
}

TEST(SectionUploadBudget, BudgetFollowsTheFrameAndNeverFallsBelowItsMinimum)
{
    struct Case
    {
        std::int64_t gpu, duration, gap;
        std::int64_t budget;
    };
    // The budget is 50000 + gpu - duration - gap, at least 5000: the first case gives 50000 + 1000
    // - 3000 - 2000 = 46000. The third and fourth stand on either side of the minimum, at 5000 and
    // 5001.
    for (const Case c : {Case{1000, 3000, 2000, 46000}, Case{10, 60000, 0, 5000}, Case{0, 44999, 1, 5000},
                         Case{0, 44999, 0, 5001}, Case{0, 0, 1000000, 5000}})
    {
        SCOPED_TRACE(c.duration);
        SectionUploadBudget budget;
        budget.update(c.gpu, c.duration, c.gap);
        EXPECT_EQ(budget.getBudgetUs(), c.budget);
        // The product is cut to whole microseconds before scaling: 5001 at a share of 0.2 is
        // 1000.2, so 1000 goes into the limit.
        EXPECT_EQ(budget.getLimitNs(), float(std::int64_t(float(c.budget) * budget.getShare())) * 666.6667f);
    }
}

TEST(SectionUploadBudget, AnEmptyWorkListKeepsTheProcessedShare)
{
    SectionUploadBudget budget;
    // 3 of 4 gives 0.75, and the empty pass after it must not divide by zero. Counting none of 8
    // as one gives 0.125 and keeps the reciprocal used by update finite.
    budget.finishPass(3, 4);
    budget.finishPass(0, 0);
    EXPECT_EQ(budget.getProcessedShare(), 0.75f);
    // None processed counts as one.
    budget.finishPass(0, 8);
    EXPECT_EQ(budget.getProcessedShare(), 0.125f);
}

namespace
{
// A grid 3 wide around the section of one stone block.
class PrepareRenderBlocksSchedule : public SectionGridFixture
{
public:
    void SetUp() override
    {
        SectionGridFixture::SetUp();
        // The hook is static and outlives the fixture, so the count is static as well and TearDown
        // clears the hook.
        QUADRON::SectionDrawCounters::addBlockQuads = [](std::int32_t n) { s_quads += n; };
        s_quads = 0;
        makePipeline(3);
        set({3, 72, 3}, BlockTessTest::Stone);
        // Block y 72 lies in section 4, so the viewer's own section is the one with the stone, and
        // the nearest.
        viewFrom(0, 4, 0);
    }
    void TearDown() override
    {
        QUADRON::SectionDrawCounters::addBlockQuads = nullptr;
        SectionGridFixture::TearDown();
    }

    void mainThreadSteps()
    {
        blocks->prepareFrame(1.0f);
        blocks->updateGpuBuffers(1.0f);
    }
    // The walk has to come before the tessellation, and both run on the tessellation thread as in
    // a real frame.
    void threadSteps()
    {
        SectionRendererTest::onTessThread([&] {
            blocks->visitSections(1.0f);
            blocks->tessSections();
            return true;
        });
    }
    // Neither accessor makes a renderer or checks for null, so a frame must have run before they
    // are used.
    SectionRenderer& stone() { return *blocks->getManager().findRenderer(0, 4, 0); }
    SectionRenderer& air() { return *blocks->getManager().findRenderer(1, 4, 0); }

    static inline std::int64_t s_quads = 0;
};
}

TEST_F(PrepareRenderBlocksSchedule, ASectionReachesDrawableBuffersInTwoFramesFromFirstSight)
{
    // The walk finds the sections; nothing is built for them yet.
    mainThreadSteps();
    threadSteps();
    EXPECT_EQ(stone().getBuildState(), S::StateReleased);
    EXPECT_EQ(blocks->getWorkList().size(), 0u);

    struct Step
    {
        const char* name;
        bool mainThread;
        int stone;
        int air;
    };
    // The stone needs both threads in turn: configs collected on one, textures loaded on the
    // other, then built and uploaded. The air section has nothing to draw and becomes drawable in
    // its first stage 2.
    const Step steps[] = {
        {"first sight, main thread", true, S::StateReady, S::StateReady},
        {"first sight, stage 2", false, S::StateConfigsCollected, S::StateDrawable},
        {"next frame, main thread", true, S::StateTexturesReady, S::StateDrawable},
        {"next frame, stage 2", false, S::StateBuilt, S::StateDrawable},
        {"third frame, main thread", true, S::StateDrawable, S::StateDrawable},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        if (step.mainThread)
            mainThreadSteps();
        else
            threadSteps();
        EXPECT_EQ(stone().getBuildState(), step.stone);
        EXPECT_EQ(air().getBuildState(), step.air);
    }
    EXPECT_EQ(blocks->getStatistics().createdThisFrame, 1u);
    // All 3 * 3 * 3 sections of the grid are listed, the empty ones included.
    EXPECT_EQ(blocks->getStatistics().workListSize, 27u);
    EXPECT_FALSE(stone().getLiveSolids().empty());
    EXPECT_TRUE(air().getLiveSolids().empty());
    EXPECT_GT(s_quads, 0);
}

TEST_F(PrepareRenderBlocksSchedule, ADirtyVisibleSectionIsSubmittedOnceMoreInTheFrameItIsReset)
{
    for (int i = 0; i < 4; ++i)
    {
        mainThreadSteps();
        threadSteps();
    }
    ASSERT_EQ(stone().getBuildState(), S::StateDrawable);
    stone().markDirty();
    ASSERT_EQ(stone().getBuildState(), S::StateDirtyVisible);
    // Cleared here so that the count covers only the frame that resets the section.
    s_quads = 0;
    mainThreadSteps();
    EXPECT_EQ(s_quads, 6); // one cube, six faces
    EXPECT_EQ(stone().getBuildState(), S::StateReleased);
    // The next frame releases it and the rebuild starts while the old lists keep drawing.
    threadSteps();
    mainThreadSteps();
    EXPECT_EQ(stone().getBuildState(), S::StateReady);
    // The live lists must outlast the reset, or the section would vanish until its rebuild is
    // uploaded.
    EXPECT_FALSE(stone().getLiveSolids().empty());
}

TEST_F(PrepareRenderBlocksSchedule, StageTwoStopsAtItsBudgetNearestFirst)
{
    mainThreadSteps();
    threadSteps();
    mainThreadSteps(); // all 27 released to state 0
    // With a negative interval the time is up as soon as it is first checked, so one section gets
    // a single step and the others none.
    switches().asynLoadSectionMaxInterval = -1;
    threadSteps();
    // The nearest section was prepared, then the budget was spent.
    EXPECT_EQ(stone().getBuildState(), S::StatePrepared);
    EXPECT_EQ(air().getBuildState(), S::StateReady);
    // The next frame goes on.
    switches().asynLoadSectionMaxInterval = 1000000;
    mainThreadSteps();
    threadSteps();
    EXPECT_EQ(air().getBuildState(), S::StateDrawable);
}

TEST_F(PrepareRenderBlocksSchedule, StatisticsCountRenderersChunksAndTheWorkList)
{
    for (int i = 0; i < 4; ++i)
    {
        mainThreadSteps();
        threadSteps();
    }
    // The counts below are read after this call, whereas the work list size is already kept up by
    // the frame steps.
    blocks->collectStatistics();
    const auto& s = blocks->getStatistics();
    EXPECT_EQ(s.rendererCount, 27u);
    EXPECT_EQ(s.renderersWithBlocks, 1u);
    EXPECT_EQ(s.vertexCount, stone().getVertexCount());
    EXPECT_GT(s.chunkCount, 0u);
    // Each chunk counts as 3808 bytes, converted to units of 2^20.
    EXPECT_FLOAT_EQ(s.chunkMemoryMB, float(s.chunkCount * 3808.0 / (1 << 20)));
    EXPECT_EQ(s.unbuilt, 0u);
    EXPECT_EQ(host.shadowUpdates, 8); // once in the set-up and once after the submission, a frame
}
