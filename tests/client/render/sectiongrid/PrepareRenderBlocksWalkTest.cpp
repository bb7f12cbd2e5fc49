#include "tests/client/render/sectiongrid/SectionGridFixture.h"

#include "client/chunk/ChunkClient.h"
#include "client/chunk/SectionFace.h"
#include "client/render/section/Rasterizer.h"
#include "engine/math/Matrix4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using QUADRON::ChunkClient;
using QUADRON::SectionRenderer;
using QUADRON::SectionVisibilityCalculator;
using namespace SectionGridTest;
using BlockTessTest::Glass;
using BlockTessTest::Stone;

namespace
{
class PrepareRenderBlocksWalk : public SectionGridFixture
{
};

constexpr int kY = 4;
}

TEST_F(PrepareRenderBlocksWalk, OpenWorldReachesEveryWindowSectionOnceNearestFirst)
{
    viewFrom(0, kY, 0);
    walk();
    const auto positions = visiblePositions();
    EXPECT_EQ(positions.size(), 125u);
    EXPECT_EQ(visibleSet().size(), positions.size());
    const auto& list = blocks->getVisibleList();
    EXPECT_EQ(list.front().distanceSquared, 0.0f);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](const auto& a, const auto& b) { return a.distanceSquared < b.distanceSquared; }));
    for (const auto& entry : list)
        EXPECT_EQ(entry.slot->visitMark, QUADRON::SectionRendererManager::VisibleMark);
    EXPECT_EQ(blocks->getOccludedCount(), 0u);
}

TEST_F(PrepareRenderBlocksWalk, SectionsBehindAFullOpaqueLayerAreNotReachedAndOnlyOutwardStepsAreTaken)
{
    // A stone layer across section (1, 4, 0) at block x 24; the walk enters that section but
    // cannot see through it. Going round it would need a step back towards the camera.
    fill({24, kY * 16, 0}, {24, kY * 16 + 15, 15}, Stone);
    viewFrom(0, kY, 0);
    walk();
    const auto seen = visibleSet();
    EXPECT_TRUE(seen.count({1, kY, 0}));
    EXPECT_FALSE(seen.count({2, kY, 0}));
    // Round the side everything is reached.
    EXPECT_TRUE(seen.count({2, kY, 1}));
    EXPECT_TRUE(seen.count({2, kY + 1, 0}));
    EXPECT_EQ(seen.size(), 124u);
    // The walk recomputed the stale word of the layer's section: no sight from west to east.
    const std::uint32_t word = map.chunk(1, 0).getVisibilityWord(kY);
    EXPECT_EQ(word & ChunkClient::kVisibilityStale, 0u);
    EXPECT_EQ(word >> SectionVisibilityCalculator::pairBit(4, 5) & 1u, 0u);
    EXPECT_EQ(word >> SectionVisibilityCalculator::pairBit(2, 3) & 1u, 1u);
}

TEST_F(PrepareRenderBlocksWalk, AStaleWordIsRecomputedInStrictModeEvenWhenABlockHasNoLightEntry)
{
    // Block 9 has no light properties: strict mode stops at it, and the word is kept anyway.
    fill({24, kY * 16, 0}, {24, kY * 16 + 15, 15}, Stone);
    set({30, kY * 16, 0}, 9);
    viewFrom(0, kY, 0);
    walk();
    const std::uint32_t word = map.chunk(1, 0).getVisibilityWord(kY);
    EXPECT_EQ(word & ChunkClient::kVisibilityStale, 0u);
    bool complete = true;
    EXPECT_EQ(word, calculator->computeVisibility(map.chunk(1, 0), kY, complete, true));
    EXPECT_FALSE(complete);
}

TEST_F(PrepareRenderBlocksWalk, NoChunksMeansNoSightBeyondTheCameraSectionsNeighbours)
{
    host.noChunks = true;
    viewFrom(0, kY, 0);
    walk();
    // The camera's section and its six neighbours.
    EXPECT_EQ(visibleSet().size(), 7u);
}

TEST_F(PrepareRenderBlocksWalk, ASectionEnteredAgainLeavesByTheFacesOnlyItsNewEntrySees)
{
    // No sight anywhere but along two paths into section (1, 4, 1): first through its north
    // face, from which it sees nothing, then through its west face, which sees east.
    for (int x = -5; x <= 5; ++x)
        for (int z = -5; z <= 5; ++z)
            for (std::uint32_t& word : map.chunk(x, z).makeColumnDataUnique().visibility)
                word = 0;
    const auto sight = [this](int x, int z, int entry, int exit) {
        map.chunk(x, z).makeColumnDataUnique().visibility[kY] = 1u << SectionVisibilityCalculator::pairBit(entry, exit);
    };
    sight(1, 0, QUADRON::FaceWest, QUADRON::FaceSouth);
    sight(0, 1, QUADRON::FaceNorth, QUADRON::FaceEast);
    sight(1, 1, QUADRON::FaceWest, QUADRON::FaceEast);
    viewFrom(0, kY, 0);
    walk();
    const auto seen = visibleSet();
    EXPECT_TRUE(seen.count({1, kY, 1}));
    EXPECT_TRUE(seen.count({2, kY, 1}));
    // The camera's section, its six neighbours, and the two beyond.
    EXPECT_EQ(seen.size(), 9u);
}

TEST_F(PrepareRenderBlocksWalk, CameraSectionOutsideTheWindowOrOutOfViewGivesAnEmptyList)
{
    struct Case
    {
        const char* name;
        ZEPH::Vector3 walkViewer;
        bool inView;
    };
    const Case cases[] = {
        {"beyond the window", {200.0f, 72.0f, 8.0f}, true},
        {"below the window", {8.0f, -100.0f, 8.0f}, true},
        {"out of view", {8.0f, 72.0f, 8.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        makePipeline(5);
        host.camera.frustum = c.inView ? openFrustum() : closedFrustum();
        viewFrom(0, kY, 0);
        blocks->updateCameraInfo(1.0f);
        host.viewer = c.walkViewer;
        blocks->visitSections(1.0f);
        EXPECT_TRUE(blocks->getVisibleList().empty());
    }
}

TEST_F(PrepareRenderBlocksWalk, TheWalkStaysInsideTheMapsHeight)
{
    for (const int y : {0, 15})
    {
        SCOPED_TRACE(y);
        makePipeline(5);
        viewFrom(0, y, 0);
        walk();
        for (const auto& [x, sy, z] : visiblePositions())
            EXPECT_TRUE(sy >= 0 && sy <= 15) << sy;
        EXPECT_EQ(visibleSet().size(), 75u); // 5 x 5 columns, 3 sections high
    }
}

TEST_F(PrepareRenderBlocksWalk, TheRangeLimitsTheWalkInsideTheWindow)
{
    blocks->setCurRenderChunkRange(3);
    viewFrom(0, kY, 0);
    walk();
    EXPECT_EQ(visibleSet().size(), 27u);
    // Beyond the grid the window bounds it.
    blocks->setCurRenderChunkRange(99);
    walk();
    EXPECT_EQ(visibleSet().size(), 125u);
}

TEST_F(PrepareRenderBlocksWalk, TheBlockUpdateSwitchOffLeavesTheListEmpty)
{
    switches().enableBlockUpdate = false;
    viewFrom(0, kY, 0);
    walk();
    EXPECT_TRUE(blocks->getVisibleList().empty());
}

namespace
{
// A stone wall one block thick at block x 16, covering the view of a camera at (8, 72, 8)
// looking along +x, and small bodies of stone behind it. The visibility words of the wall's
// sections are opened so that the walk reaches what lies behind and only occlusion can drop it.
class PrepareRenderBlocksOcclusion : public PrepareRenderBlocksWalk
{
public:
    void SetUp() override
    {
        PrepareRenderBlocksWalk::SetUp();
        makePipeline(9);
        fill({16, 40, -24}, {16, 103, 39}, Stone);
        // Not mixed, 64 cubes: rasterized and hidden.
        fill({56, 68, 4}, {56, 75, 11}, Stone);
        // Mixed, 30 cubes: box-tested and hidden.
        fill({56, 66, -10}, {56, 71, -6}, Stone);
        set({57, 66, -10}, Glass);
        // Mixed, 12 cubes: hidden too, but never box-tested.
        fill({56, 66, 20}, {56, 69, 22}, Stone);
        set({57, 66, 20}, Glass);

        ZEPH::Matrix4 view;
        view.makeLookAt({8.0f, 72.0f, 8.0f}, {100.0f, 72.0f, 8.0f}, {0.0f, 1.0f, 0.0f});
        ZEPH::Matrix4 projection;
        projection.makePerspectiveFov(1.2f, 128.0f / 96.0f, 0.1f, 400.0f);
        host.camera.viewProjection = view * projection;
        host.camera.frustum.setFromViewProjection(host.camera.viewProjection);
        rasterizer = std::make_unique<QUADRON::Rasterizer>(128, 96);
        blocks->setRasterizer(rasterizer.get());
    }

    void openWallWords()
    {
        for (int cz = -2; cz <= 2; ++cz)
            for (int sy = 2; sy <= 6; ++sy)
                map.chunk(1, cz).makeColumnDataUnique().visibility[sy] = SectionVisibilityCalculator::kAllVisible;
    }

    std::unique_ptr<QUADRON::Rasterizer> rasterizer;
};
}

TEST_F(PrepareRenderBlocksOcclusion, HiddenSectionsAreDroppedAndCountedAndSmallOnesNeverBoxTested)
{
    viewFrom(0, kY, 0);
    // Everything is built first with occlusion off: a wall drawn before the bodies behind it
    // would hide them from the walk, and they would never be built.
    blocks->setRasterizer(nullptr);
    // Until every visible section with blocks is drawable (the uploads are paced by time).
    const auto allDrawable = [&] {
        for (const auto& entry : blocks->getVisibleList())
        {
            const SectionRenderer& r = *entry.slot->renderer;
            if (r.hasBlocks() && r.getBuildState() != SectionRenderer::StateDrawable)
                return false;
        }
        return !blocks->getVisibleList().empty();
    };
    // Time, not a frame count, bounds the wait: a loaded machine builds fewer sections a frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; std::chrono::steady_clock::now() < deadline && !(i > 2 && allDrawable()); ++i)
    {
        openWallWords();
        frame();
    }
    for (const auto& [x, y, z] : std::vector<Position>{{3, 4, 0}, {3, 4, -1}, {3, 4, 1}, {1, 4, 0}})
        ASSERT_EQ(blocks->getManager().findRenderer(x, y, z)->getBuildState(), SectionRenderer::StateDrawable);
    blocks->setRasterizer(rasterizer.get());
    openWallWords();
    frame();
    const auto seen = visibleSet();
    EXPECT_TRUE(seen.count({1, kY, 0}));
    EXPECT_FALSE(seen.count({3, kY, 0}));
    EXPECT_FALSE(seen.count({3, kY, -1}));
    EXPECT_TRUE(seen.count({3, kY, 1}));
    // Sections without blocks behind the wall stay.
    EXPECT_TRUE(seen.count({2, kY, 0}));
    // The count is what the occlusion pass took from the walk's list.
    const std::size_t kept = blocks->getVisibleList().size();
    const std::uint64_t occluded = blocks->getOccludedCount();
    EXPECT_GE(occluded, 2u);
    blocks->setRasterizer(nullptr);
    openWallWords();
    walk();
    EXPECT_EQ(blocks->getVisibleList().size(), kept + occluded);
    EXPECT_TRUE(visibleSet().count({3, kY, 0}));
    EXPECT_TRUE(visibleSet().count({3, kY, -1}));
}
