/*
 * Checks how a grid of slots wraps section coordinates round an odd side, and how the renderers in
 * those slots come and go. The arithmetic tests build a bare SectionRendererManager and hold it
 * against floorMod; the others use the fixture's pipeline, whose grid starts with side 5 around
 * section (0, 0, 0). A renderer is made on request and is dropped when a move of the centre leaves
 * it outside the window, or out of view and too far off. Frustum answers are cached in the slot.
 */
#include "tests/client/render/sectiongrid/SectionGridFixture.h"

#include "logic/world/GameSettings.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using QUADRON::PrepareRenderBlocks;
using QUADRON::SectionRenderer;
using QUADRON::SectionRendererManager;
using namespace SectionGridTest;

namespace
{
class SectionRendererManagerTest : public SectionGridFixture
{
public:
    // Refers into the current pipeline. makePipeline replaces that pipeline, so a reference taken
    // before it dangles afterwards.
    SectionRendererManager& manager() { return blocks->getManager(); }
};

// The % operator keeps the sign of v, so n is added and the remainder taken again: -7 with 5 goes
// through -2 and 3 to 3, and 7 with 5 through 2 and 7 to 2. n must be positive.
int floorMod(int v, int n) { return ((v % n) + n) % n; }
}

TEST_F(SectionRendererManagerTest, GridSidesFromTheSettingsRangesAreOdd)
{
    struct Case
    {
        std::int32_t largestRange;
        std::int32_t side;
    };
    // The expected side is the range in sections of 16 blocks plus one, raised to an odd number:
    // 112 gives 7 + 1 = 8 and so 9, 192 gives 13, 240 gives 16 and so 17. The last case falls back
    // on 256, which gives 17.
    for (const Case c : {Case{112, 9}, Case{192, 13}, Case{240, 17}, Case{0, 17}})
    {
        SCOPED_TRACE(c.largestRange);
        QUADRON::GameSettings settings;
        settings.globalMaxViewRange = c.largestRange;
        settings.renderRanges[2] = 256; // used when no largest range is set
        SectionRendererManager grid(PrepareRenderBlocks::gridSizeFor(settings), *configs.manager);
        EXPECT_EQ(grid.getGridSize(), c.side);
        EXPECT_EQ(grid.getSlots().size(), std::size_t(c.side * c.side * c.side));
    }
}

TEST_F(SectionRendererManagerTest, ThePipelineTakesItsGridAndWalkRangeFromTheSettings)
{
    struct Case
    {
        std::int32_t largestRange;
        std::int32_t specifiedRange;
        std::int32_t rangeIndex;
        std::int32_t side;
        std::int32_t walkRange;
    };
    // The range table is 144, 192, 256.
    for (const Case c : {Case{240, 0, 1, 17, 13}, Case{0, 100, 0, 17, 7}, Case{112, 0, 0, 9, 10}})
    {
        SCOPED_TRACE(c.specifiedRange);
        QUADRON::GameSettings settings;
        settings.globalMaxViewRange = c.largestRange;
        settings.specifiedRenderRange = c.specifiedRange;
        settings.renderRangeIndex = c.rangeIndex;
        PrepareRenderBlocks pipeline(host, *configs.manager, settings);
        EXPECT_EQ(pipeline.getManager().getGridSize(), c.side);
        // The range counts sections along the walk's full width: 192 / 16 + 1 = 13, 100 / 16
        // rounded down + 1 = 7, 144 / 16 + 1 = 10. The last is wider than its grid of 9, so here
        // it is the window that bounds the walk.
        EXPECT_EQ(pipeline.getCurRenderChunkRange(), c.walkRange);
    }
}

TEST_F(SectionRendererManagerTest, EveryWindowPositionOwnsItsOwnSlotAlsoAtNegativeCoordinates)
{
    for (const int side : {9, 13, 17})
    {
        SCOPED_TRACE(side);
        SectionRendererManager grid(side, *configs.manager);
        grid.setCentre({-7, 3, -20}, openFrustum());
        const int h = side / 2;
        std::set<std::size_t> slots;
        for (int x = -7 - h; x <= -7 + h; ++x)
            for (int y = 3 - h; y <= 3 + h; ++y)
                for (int z = -20 - h; z <= -20 + h; ++z)
                {
                    const std::size_t slot = grid.slotIndex(x, y, z);
                    // For side 9 the centre (-7, 3, -20) wraps to 2, 3 and 7, which gives 9 * (9 *
                    // 2 + 7) + 3 = 228: y runs fastest, then z, then x.
                    EXPECT_EQ(slot, std::size_t(side * (side * floorMod(x, side) + floorMod(z, side)) +
                                                floorMod(y, side)));
                    slots.insert(slot);
                    EXPECT_TRUE(grid.inWindow(x, y, z));
                }
        // As many positions as slots went in, so equal sizes mean that no two positions share a
        // slot.
        EXPECT_EQ(slots.size(), grid.getSlots().size());
        // Just beyond each edge.
        EXPECT_FALSE(grid.inWindow(-7 - h - 1, 3, -20));
        EXPECT_FALSE(grid.inWindow(-7 + h + 1, 3, -20));
        EXPECT_FALSE(grid.inWindow(-7, 3 - h - 1, -20));
        EXPECT_FALSE(grid.inWindow(-7, 3, -20 + h + 1));
    }
}

// The place along a side is a multiply by the side's reciprocal; near the ends of the integer
// range it falls back to a division. Both must agree with the remainder rounded down.
TEST_F(SectionRendererManagerTest, APlaceAlongASideIsTheRemainderRoundedDownOverTheWholeIntegerRange)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The small values lie where side 17 starts over: 16 stays 16, 17 becomes 0, -1 becomes 16,
    // -16 becomes 1 and -17 becomes 0. The large ones lie where a 32-bit intermediate result could
    // overflow.
    const std::int32_t values[] = {kMin, kMin + 1, -(1 << 27) - 1, -1000003, -17, -16, -1, 0, 1, 16, 17,
                                   1000003, 1 << 27, kMax - 40, kMax - 17, kMax - 1, kMax};
    for (const int side : {1, 3, 17, 33, 65, 101})
    {
        SCOPED_TRACE(side);
        const SectionRendererManager grid(side, *configs.manager);
        for (const std::int32_t value : values)
        {
            SCOPED_TRACE(value);
            EXPECT_EQ(grid.wrap(value), std::size_t(floorMod(value, side)));
        }
    }
}

TEST_F(SectionRendererManagerTest, AnEvenSideIsMadeOdd)
{
    SectionRendererManager grid(8, *configs.manager);
    // The window now reaches 4 sections each way; -4 wraps to 5 and 4 stays 4.
    EXPECT_EQ(grid.getGridSize(), 9);
    // With a side of 8, -4 and +4 would share a slot.
    EXPECT_NE(grid.slotIndex(-4, 0, 0), grid.slotIndex(4, 0, 0));
}

TEST_F(SectionRendererManagerTest, RenderersAreMadeOnlyInsideTheWindowAndOnlyByGetRenderer)
{
    SectionRendererManager& grid = manager(); // side 5, centre 0
    EXPECT_EQ(grid.getRenderer(3, 0, 0), nullptr);
    EXPECT_EQ(grid.getRenderer(0, -3, 0), nullptr);
    // This has to come before the getRenderer below, which fills the slot. Section y -2 lies below
    // the map and still gets a renderer, because the window decides and not the map's height.
    EXPECT_EQ(grid.findRenderer(2, -2, 2), nullptr);
    SectionRenderer* r = grid.getRenderer(2, -2, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::make_tuple(r->getSectionX(), r->getSectionY(), r->getSectionZ()), std::make_tuple(2, -2, 2));
    EXPECT_EQ(r->getBuildState(), SectionRenderer::StateReleased);
    EXPECT_EQ(grid.getRenderer(2, -2, 2), r);
    EXPECT_EQ(grid.findRenderer(2, -2, 2), r);
    EXPECT_EQ(r->getMap(), &map);
}

TEST_F(SectionRendererManagerTest, FrustumTestIsMadeOnceAFrameAndCountsShadowsOnlyWhileTheyAreOn)
{
    SectionRendererManager& grid = manager();
    SectionRenderer* r = grid.getRenderer(1, 1, 1);
    struct Case
    {
        const char* name;
        bool camera;
        bool shadowFrustum;
        float realtimeShadow;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {"camera only", true, false, 1.0f, SectionRenderer::InCameraFrustum},
        {"shadow only", false, true, 1.0f, SectionRenderer::InShadowFrustum},
        {"shadow while shadows are off", false, true, 0.0f, 0},
        {"both", true, true, 1.0f, SectionRenderer::InCameraFrustum | SectionRenderer::InShadowFrustum},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        root->getRenderSettings().shadow().setEnableRealtimeShadow(c.realtimeShadow);
        grid.setFrusta(c.camera ? openFrustum() : closedFrustum(), c.shadowFrustum ? openFrustum() : closedFrustum());
        // setFrusta leaves the cached answer alone, so the slot is put back to untested by hand,
        // as at the start of a frame.
        grid.slotAt(1, 1, 1).frustumState = SectionRendererManager::FrustumUntested;
        EXPECT_EQ(grid.isInFrustum(1, 1, 1), c.flags != 0);
        EXPECT_EQ(r->getFrustumFlags(), c.flags);
        EXPECT_EQ(grid.slotAt(1, 1, 1).frustumState,
                  c.flags != 0 ? SectionRendererManager::FrustumInside : SectionRendererManager::FrustumOutside);
        // Until the next frame's reset the answer stands.
        grid.setFrusta(c.camera ? closedFrustum() : openFrustum(), openFrustum());
        // The third case shows the cache at work: the camera frustum is open by now, yet the slot
        // still says outside.
        EXPECT_EQ(grid.isInFrustum(1, 1, 1), c.flags != 0);
    }
}

TEST_F(SectionRendererManagerTest, MovingTheCentreDeletesWhatLeavesTheWindowAndOutOfViewBeyondTheFreePercent)
{
    struct Case
    {
        const char* name;
        float percent;
        bool inView;
        // Kept of the renderers at x = -2..2 after the centre moved to x = 1.
        std::array<bool, 5> kept;
    };
    // The window becomes x = -1..3, so x = -2 goes in each case. Out of view, the limit is the
    // half side 2 times the percent: 0.5 keeps distances up to 1, that is x = 0..2, and 0 keeps
    // just the new centre. In view, the window alone counts.
    const Case cases[] = {
        {"whole window", 1.0f, false, {false, true, true, true, true}},
        {"half of it, out of view", 0.5f, false, {false, false, true, true, true}},
        {"half of it, in view", 0.5f, true, {false, true, true, true, true}},
        {"none of it, out of view", 0.0f, false, {false, false, false, true, false}},
        {"clamped above 1", 3.0f, false, {false, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new pipeline puts the centre back at 0. Otherwise the second case would ask for the
        // centre already reached, and setCentre would delete nothing.
        makePipeline(5);
        SectionRendererManager& grid = manager();
        switches().sectionRenderViewFrustumFreePercent = c.percent;
        for (int x = -2; x <= 2; ++x)
            grid.getRenderer(x, 0, 0);
        grid.slotAt(-2, 0, 0).visitMark = SectionRendererManager::VisibleMark;
        grid.setCentre({1, 0, 0}, c.inView ? openFrustum() : closedFrustum());
        EXPECT_EQ(grid.getCentre(), (std::array<std::int32_t, 3>{1, 0, 0}));
        for (int x = -2; x <= 2; ++x)
        {
            SCOPED_TRACE(x);
            EXPECT_EQ(grid.findRenderer(x, 0, 0) != nullptr, c.kept[std::size_t(x + 2)]);
        }
        // The slot is found by wrapping alone, so -2 still leads to it after the move. A mark left
        // there would make the section that takes the slot over look visited.
        EXPECT_EQ(grid.slotAt(-2, 0, 0).visitMark, 0);
        // The slot of x = -2 now belongs to x = 3.
        EXPECT_EQ(grid.slotIndex(-2, 0, 0), grid.slotIndex(3, 0, 0));
        EXPECT_EQ(grid.getRenderer(3, 0, 0)->getSectionX(), 3);
    }
}

TEST_F(SectionRendererManagerTest, AnUnchangedCentreKeepsEverything)
{
    SectionRendererManager& grid = manager();
    // With percent 0 and a closed frustum, a real move would delete x = 2.
    switches().sectionRenderViewFrustumFreePercent = 0.0f;
    grid.getRenderer(2, 0, 0);
    grid.setCentre({0, 0, 0}, closedFrustum());
    EXPECT_NE(grid.findRenderer(2, 0, 0), nullptr);
}

TEST_F(SectionRendererManagerTest, RefreshAllRebuildsTheSectionsOfTheMapsHeight)
{
    // Side 41 reaches 20 sections each way, so y = -1 and y = 16 lie in the window too. With side
    // 5, getRenderer would return null for 15 and 16.
    makePipeline(41);
    SectionRendererManager& grid = manager();
    SectionRenderer* inside = grid.getRenderer(0, 15, 0);
    SectionRenderer* visible = grid.getRenderer(0, 0, 0);
    SectionRenderer* above = grid.getRenderer(0, 16, 0);
    SectionRenderer* below = grid.getRenderer(0, -1, 0);
    for (SectionRenderer* r : {inside, visible, above, below})
        r->setBuildState(SectionRenderer::StateDrawable);
    // The flags choose the state after the refresh: in the camera's view the section becomes dirty
    // and visible, without flags it goes back to released.
    visible->setFrustumFlags(SectionRenderer::InCameraFrustum);
    grid.refreshAll();
    EXPECT_EQ(inside->getBuildState(), SectionRenderer::StateReleased);
    EXPECT_EQ(visible->getBuildState(), SectionRenderer::StateDirtyVisible);
    EXPECT_EQ(above->getBuildState(), SectionRenderer::StateDrawable);
    EXPECT_EQ(below->getBuildState(), SectionRenderer::StateDrawable);
}
