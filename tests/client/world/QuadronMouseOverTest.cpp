/*
 * Checks what a ray through a screen position picks: a block, an entity, a part, a dropped item,
 * another instance or nothing. The tests build up from the result and record types, through the
 * cell walk along a ray, to whole picks through the world object. Those set up bodies and blocks
 * along one row in front of the camera and see which is reported. pickCentre picks afresh, while
 * getMouseOver keeps its record for the rest of the world tick, so tests call worldTick before
 * they expect a new one.
 */
#include "client/world/PickCellWalk.h"
#include "tests/client/world/QuadronPickSupport.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace QuadronTest
{
namespace
{
using QUADRON::BlockPos;
using QUADRON::MouseOverInfo;
using QUADRON::ScreenRayTestResult;
using ZEPH::Vector3;

// The tolerance applies to each axis by itself, not to the distance. It absorbs the rounding of
// the ray tests.
bool nearly(const Vector3& a, const Vector3& b, float tolerance = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

BlockPos blockOf(const ScreenRayTestResult& result) { return {result.blockPos[0], result.blockPos[1], result.blockPos[2]}; }

TEST(ScreenRayTestResult, CopiesAndMovesLeavingTheSourceNamesEmpty)
{
    ScreenRayTestResult result;
    EXPECT_FALSE(result.hitEntity || result.hitBlock || result.hitPart || result.hitInstance || result.hitTerrain);
    EXPECT_EQ(result.partId, 0);
    EXPECT_EQ(result.hitPos, Vector3(0.0f, 0.0f, 0.0f));
    result.hitPart = true;
    result.partId = 7;
    result.blockPos[1] = 3;
    result.bodyPartName = "head";
    result.meshName = "helmet";
    result.meshBoxMax = Vector3(1.0f, 2.0f, 3.0f);

    // A copy must leave the source as it was, which the source's mesh name shows.
    const ScreenRayTestResult copy = result;
    EXPECT_EQ(copy.bodyPartName, "head");
    EXPECT_EQ(result.meshName, "helmet");

    ScreenRayTestResult moved = std::move(result);
    EXPECT_TRUE(moved.hitPart);
    EXPECT_EQ(moved.partId, 7);
    EXPECT_EQ(moved.blockPos[1], 3);
    EXPECT_EQ(moved.meshName, "helmet");
    EXPECT_EQ(moved.meshBoxMax, Vector3(1.0f, 2.0f, 3.0f));
    // The source is read after the move on purpose: both names must be empty, after move
    // construction here and after move assignment below.
    EXPECT_TRUE(result.bodyPartName.empty() && result.meshName.empty());

    ScreenRayTestResult assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.bodyPartName, "head");
    EXPECT_TRUE(moved.bodyPartName.empty() && moved.meshName.empty());
}

TEST(MouseOverInfo, ResetForgetsTheHitButKeepsThePartAndThePickTick)
{
    MouseOverInfo record;
    record.hit = true;
    record.kind = MouseOverInfo::Part;
    record.blockPos[0] = 4;
    record.normal = Vector3(0.0f, 1.0f, 0.0f);
    record.worldPos = Vector3(1.0f, 1.0f, 1.0f);
    record.entityId = 5;
    record.itemId = 6;
    record.partId = 9;
    record.pickTick = 12;
    // The tick that stays behind matters: a reset record still counts as picked in this tick, so
    // getMouseOver leaves it empty until the next one.
    record.reset();
    EXPECT_FALSE(record.hit);
    EXPECT_EQ(record.kind, MouseOverInfo::Nothing);
    EXPECT_EQ(record.blockPos[0], 0);
    EXPECT_EQ(record.normal, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(record.worldPos, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(record.entityId, 0);
    EXPECT_EQ(record.itemId, 0);
    EXPECT_EQ(record.partId, 9);
    EXPECT_EQ(record.pickTick, 12);
}

TEST(PickCellWalk, TiesAdvanceXThenZThenY)
{
    std::vector<BlockPos> cells;
    // The visitor gets a cell and whether the ray crosses it, and returns true to end the walk.
    // Cells with crossed false are the ones visited below the ray, left out of this list.
    QUADRON::walkPickCells(Vector3(0.5f, 0.5f, 0.5f), Vector3(2.5f, 2.5f, 2.5f), [&](const BlockPos& cell, bool crossed) {
        if (crossed)
            cells.push_back(cell);
        return false;
    });
    // The ray runs along the diagonal and reaches the borders of all three axes at the same
    // moment. From {0, 0, 0} it steps x to {1, 0, 0}, z to {1, 0, 1} and y to {1, 1, 1}, then does
    // the same again.
    const std::vector<BlockPos> expected{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {2, 1, 1}, {2, 1, 2}, {2, 2, 2}};
    EXPECT_EQ(cells, expected);

    cells.clear();
    QUADRON::walkPickCells(Vector3(0.5f, 0.5f, 0.5f), Vector3(5.5f, 0.5f, 0.5f), [&](const BlockPos& cell, bool crossed) {
        if (crossed)
            cells.push_back(cell);
        // The ray would cross the cells 0 to 5 along x; stopping at 2 leaves the three cells 0, 1
        // and 2.
        return cell.x == 2;
    });
    EXPECT_EQ(cells.size(), 3u) << "the visit ends the walk";
}

// A walk's visits as (cell, crossed), until a crossed cell at x = stopX ends it.
struct PickWalkCase
{
    const char* name;
    Vector3 start;
    Vector3 end;
    // The value 99 lies beyond the rays used here, so such a walk is not cut short.
    int stopX;
    std::vector<std::pair<BlockPos, bool>> visits;
};

template <std::size_t N>
void expectPickWalks(const PickWalkCase (&cases)[N])
{
    for (const PickWalkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<BlockPos, bool>> visits;
        QUADRON::walkPickCells(c.start, c.end, [&](const BlockPos& cell, bool crossed) {
            visits.emplace_back(cell, crossed);
            // A cell visited below the ray does not ask to stop, even in the column stopX.
            return crossed && cell.x == c.stopX;
        });
        EXPECT_EQ(visits, c.visits);
    }
}

// Below the lowest cell a column's stretch of the walk crosses, a collider standing into it may
// be met: that cell follows, once, where the ray comes within half a block of the floor, and it
// is visited even when the cell before it ends the walk.
TEST(PickCellWalk, TheCellBelowFollowsTheLowestCellOfAColumnWithinHalfABlock)
{
    // The rising ray enters the columns 1, 2 and 3 at heights 0.35, 0.45 and 0.55, so the cell
    // below is visited in the first two of these but not in column 3. The falling ray leaves
    // column 0 at 1.6, which is 0.6 above the floor of cell 1 and too high, and ends in column 1
    // at 0.4, which is low enough.
    const PickWalkCase cases[] = {
        {"rising: where it enters each column",
         {0.5f, 0.3f, 0.5f},
         {3.5f, 0.6f, 0.5f},
         99,
         {{{0, 0, 0}, true}, {{0, -1, 0}, false}, {{1, 0, 0}, true}, {{1, -1, 0}, false}, {{2, 0, 0}, true},
          {{2, -1, 0}, false}, {{3, 0, 0}, true}}},
        {"falling: where it leaves each column",
         {0.5f, 2.8f, 0.5f},
         {1.5f, 0.4f, 0.5f},
         99,
         {{{0, 2, 0}, true}, {{0, 1, 0}, true}, {{1, 1, 0}, true}, {{1, 0, 0}, true}, {{1, -1, 0}, false}}},
        {"a hit still visits the cell below", {0.5f, 0.3f, 0.5f}, {3.5f, 0.3f, 0.5f}, 0,
         {{{0, 0, 0}, true}, {{0, -1, 0}, false}}},
    };
    expectPickWalks(cases);
}

// Outside the world's height no cell holds a block and the walk only moves away: it ends there.
TEST(PickCellWalk, EndsOnceItHasLeftTheWorldsHeight)
{
    // Exactly half a block still counts: the rising ray starts at 254.5, 0.5 above the floor of
    // cell 254, so cell 253 follows. Going up, cell 256 is visited before the walk ends; going
    // down, it ends without visiting cell -1. A level ray that starts below the floor visits
    // nothing.
    const PickWalkCase cases[] = {
        {"falling below the floor", {0.5f, 1.5f, 0.5f}, {0.5f, -3.5f, 0.5f}, 99, {{{0, 1, 0}, true}, {{0, 0, 0}, true}}},
        {"rising above the top",
         {0.5f, 254.5f, 0.5f},
         {0.5f, 259.5f, 0.5f},
         99,
         {{{0, 254, 0}, true}, {{0, 253, 0}, false}, {{0, 255, 0}, true}, {{0, 256, 0}, true}}},
        {"level below the floor", {0.5f, -0.5f, 0.5f}, {4.5f, -0.5f, 0.5f}, 99, {}},
    };
    expectPickWalks(cases);
}

using QuadronPick = QuadronPickFixture;

TEST_F(QuadronPick, ThePickReachesTwiceTheReachDistance)
{
    struct Case
    {
        const char* name;
        float scriptReach;
        bool viewEntity;
        float entityReach;
        float length;
    };
    // The length is twice the reach. With nothing set the reach is 6.5, giving 13. A script reach
    // of 3 gives 6, but a view entity's own reach of 4 takes its place and gives 8. A negative
    // reach of the entity counts as 1 and gives 2.
    const Case cases[] = {
        {"nothing set", 0.0f, false, 0.0f, 13.0f},
        {"script reach", 3.0f, false, 0.0f, 6.0f},
        {"view entity", 3.0f, true, 4.0f, 8.0f},
        {"negative reach", 0.0f, true, -1.0f, 2.0f},
    };
    // The viewer stands at height 40, away from the ray, so it cannot be picked itself.
    QUADRON::EntityClient* viewer = addEntity(Vector3(0.5f, 40.0f, 0.5f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quadron->reachDistance = c.scriptReach;
        viewer->prop.reachDistance = c.entityReach;
        quadron->viewEntity = c.viewEntity ? viewer : nullptr;
        EXPECT_FLOAT_EQ(2.0f * quadron->getReachDistance(), c.length);
        // A part whose near face lies just inside, then just beyond, the length.
        PickPart* inside = addPart(Vector3(0.5f + c.length + 0.4f, RowY, 0.5f));
        EXPECT_TRUE(pickCentre().hitPart);
        // A part that is not selectable no longer takes part in picks, so it cannot spoil the
        // check of the part beyond or the next case.
        inside->setSelectable(false);
        // The centres at 0.4 and 0.7 past the length lie on either side of the point where the
        // part's near face equals the length.
        PickPart* beyond = addPart(Vector3(0.5f + c.length + 0.7f, RowY, 0.5f));
        EXPECT_FALSE(pickCentre().hitPart);
        beyond->setSelectable(false);
    }
}

// A script's pick distance or reach of millions walked every block cell of the ray, a chunk read
// or made for each 16 of them: seconds a pick, and every world tick for the mouse-over.
TEST_F(QuadronPick, TheBlockWalkEndsAtTheFarthestRenderRange)
{
    // Blocks are tested in the game pick only when there is a player, so this test needs one.
    addPlayer();
    constexpr std::int32_t Limit = QUADRON::GameSettings::MaxRenderRange;
    setBlock({Limit - 2, 10, 0}, SolidBlock);
    // The distance asked for is far greater than the limit, so it is the limit that decides which
    // block is found.
    EXPECT_TRUE(pickCentre(1e5f).hitBlock) << "a block within the walk";
    // The near block is cleared first; otherwise it would be hit and say nothing about the far
    // one.
    setBlock({Limit - 2, 10, 0}, 0);
    setBlock({Limit + 2, 10, 0}, SolidBlock);
    EXPECT_FALSE(pickCentre(1e5f).hitBlock) << "a block past it";
    setBlock({Limit + 2, 10, 0}, 0);
    pickCentre(1e5f);
    // Chunks are 16 blocks wide, so x = 2000 falls in chunk 2000 >> 4 = 125. A walk over the whole
    // distance would have read or made that chunk, so its absence shows that the walk ended
    // earlier.
    EXPECT_FALSE(map->getChunkCache().contains(QUADRON::ChunkPos{2000 >> 4, 0}));
}

TEST_F(QuadronPick, TheMouseIsPickedOnceAWorldTick)
{
    addPart(Vector3(8.5f, RowY, 0.5f));
    mouseAtCentre();
    // This refers to the object's own record, which later calls refill in place. Values to compare
    // with are therefore copied out before the next tick.
    MouseOverInfo& record = quadron->getMouseOver();
    ASSERT_EQ(record.kind, MouseOverInfo::Part);
    const std::int64_t first = record.partId;
    const std::uint64_t refreshes = record.refreshCount;
    EXPECT_EQ(record.pickTick, quadron->world->getTickCount());

    // The new part stands in front of the first, so a fresh pick would report it at once.
    PickPart* nearer = addPart(Vector3(4.5f, RowY, 0.5f));
    EXPECT_EQ(quadron->getMouseOver().partId, first) << "no second pick within the tick";
    EXPECT_EQ(record.refreshCount, refreshes);
    worldTick();
    EXPECT_EQ(quadron->getMouseOver().partId, nearer->getRuntimeID());
    // Two calls in the new tick raise the count by one: the first picks and the second reuses the
    // record.
    EXPECT_EQ(record.refreshCount, refreshes + 1);
    EXPECT_EQ(quadron->getMouseOverPart(), nearer);
}

TEST_F(QuadronPick, ResettingTheHoveredEntityEmptiesTheRecordUntilTheNextTick)
{
    QUADRON::EntityClient* entity = addEntity(Vector3(5.5f, RowY, 0.5f));
    mouseAtCentre();
    ASSERT_EQ(quadron->getMouseOver().kind, MouseOverInfo::EntityKind);
    EXPECT_EQ(quadron->getMouseOverEntity(), entity);
    // The id belongs to another entity, so the record is left alone.
    quadron->resetMouseOverInfo(entity->getObjID() + 1);
    EXPECT_EQ(quadron->getMouseOver().kind, MouseOverInfo::EntityKind);
    quadron->resetMouseOverInfo(entity->getObjID());
    EXPECT_EQ(quadron->getMouseOver().kind, MouseOverInfo::Nothing);
    // The entity still stands under the mouse, but the tick has been picked already and the record
    // stays empty.
    EXPECT_EQ(quadron->getMouseOverEntity(), nullptr);
    worldTick();
    EXPECT_EQ(quadron->getMouseOver().kind, MouseOverInfo::EntityKind);
}

TEST_F(QuadronPick, TheFrontViewPicksNothingAndReversesTheRayDirection)
{
    addPart(Vector3(5.5f, RowY, 0.5f));
    mouseAtCentre();
    // View mode 2 looks at the front of the player. The camera still looks along +x, yet the
    // direction handed to scripts comes out along -x.
    gameSettings().setViewMode(2);
    EXPECT_EQ(quadron->getMouseOver().kind, MouseOverInfo::Nothing);
    lua_State* L = quadron->world->getLuaState();
    // The engine GUI is absent: the position is used as it is.
    quadron->getRaycastDirection(L, ZEPH::Vector2(50.0f, 50.0f));
    lua_setglobal(L, "d");
    EXPECT_EQ(eval("d.direction.x < -0.999 and math.abs(d.direction.y) < 1e-3 and math.abs(d.direction.z) < 1e-3"), "true");

    gameSettings().setViewMode(0);
    // Changing the view does not renew the record; without a new tick the empty one from the front
    // view would still be returned.
    worldTick();
    EXPECT_EQ(quadron->getMouseOver().kind, MouseOverInfo::Part);
}

TEST_F(QuadronPick, AClickPenetrableBlockIsPassedThroughUnlessForbidden)
{
    // The block at x = 3 stands in front of the part at 6.5, so the ray meets the part only when
    // it is let through the block.
    setBlock({3, 10, 0}, PenetrableBlock);
    PickPart* part = addPart(Vector3(6.5f, RowY, 0.5f));
    // The player also serves as the view entity, so both properties can be set on it.
    QUADRON::EntityClientMainPlayer* player = addPlayer();
    struct Case
    {
        const char* name;
        bool editor;
        std::int32_t ignoreClickPenetrate;
        std::int32_t disablePenetrate;
        bool passes;
    };
    // Three things stop the ray at the block: the player's ignoreClickPenetrate, the view entity's
    // disablePenetrate when above 0, and the editor. A value of -1 does not forbid, so that ray
    // goes through.
    const Case cases[] = {
        {"plain", false, 0, 0, true},
        {"player ignores penetration", false, 1, 0, false},
        {"view entity forbids it", false, 0, 1, false},
        {"forbidding needs above 0", false, 0, -1, true},
        {"the editor", true, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quadron->world->setEditor(c.editor);
        player->prop.ignoreClickPenetrate = c.ignoreClickPenetrate;
        player->prop.disablePenetrate = c.disablePenetrate;
        const ScreenRayTestResult result = pickCentre();
        EXPECT_EQ(result.hitPart, c.passes);
        EXPECT_EQ(result.hitBlock, !c.passes);
        if (c.passes)
        {
            EXPECT_EQ(result.partId, part->getRuntimeID());
        }
        else
        {
            EXPECT_EQ(blockOf(result), (BlockPos{3, 10, 0}));
            // The ray runs along +x and meets the block's near face at x = 3, whose normal points
            // back at the camera.
            EXPECT_TRUE(nearly(result.hitPos, Vector3(3.0f, RowY, 0.5f)));
            EXPECT_TRUE(nearly(result.sideNormal, Vector3(-1.0f, 0.0f, 0.0f)));
        }
    }
}

// The walk reads each cell's block from the cell's own chunk, on either side of chunk borders.
TEST_F(QuadronPick, ThePickFindsABlockInAnyChunkTheRayCrosses)
{
    addPlayer();
    struct Case
    {
        float direction;
        std::int32_t x;
    };
    // The columns lie on both sides of chunk borders: 15 >> 4 = 0, 16 >> 4 = 1 and 33 >> 4 = 2.
    // Below zero the shift rounds down, so -1 is in chunk -1 and -17 in chunk -2; a division that
    // rounds towards zero would put -1 in chunk 0.
    for (const Case c : {Case{1.0f, 15}, Case{1.0f, 16}, Case{1.0f, 33}, Case{-1.0f, -1}, Case{-1.0f, -17}})
    {
        SCOPED_TRACE(c.x);
        setBlock({c.x, 10, 0}, SolidBlock);
        aim(Vector3(0.5f, RowY, 0.5f), Vector3(c.direction, 0.0f, 0.0f));
        const ScreenRayTestResult result = pickCentre(40.0f);
        EXPECT_TRUE(result.hitBlock);
        EXPECT_EQ(blockOf(result), (BlockPos{c.x, 10, 0}));
        // Cleared so that it does not hide the next block, which may stand farther along the same
        // ray.
        setBlock({c.x, 10, 0}, 0);
    }
}

TEST_F(QuadronPick, TheEditorsMousePickHitsTheBlockOnItsOwnChain)
{
    setBlock({3, 10, 0}, PenetrableBlock);
    addPart(Vector3(6.5f, RowY, 0.5f));
    // No player is added here. The editor's pick tests blocks all the same, and a penetrable block
    // stops it in front of the part.
    quadron->world->setEditorType(2);
    mouseAtCentre();
    const MouseOverInfo& record = quadron->getMouseOver();
    ASSERT_EQ(record.kind, MouseOverInfo::Block);
    EXPECT_EQ(record.blockPos[0], 3);
    EXPECT_TRUE(nearly(record.sideNormal, Vector3(-1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(nearly(record.worldPos, Vector3(3.0f, RowY, 0.5f)));
}

TEST_F(QuadronPick, WithoutAPlayerOnlyInstancesAreHit)
{
    // The block stands in front of the part, so the part can be hit only because blocks are not
    // tested without a player.
    setBlock({3, 10, 0}, SolidBlock);
    PickPart* part = addPart(Vector3(6.5f, RowY, 0.5f));
    const ScreenRayTestResult alone = pickCentre();
    EXPECT_TRUE(alone.hitPart);
    EXPECT_FALSE(alone.hitBlock);
    EXPECT_EQ(alone.partId, part->getRuntimeID());

    addPlayer();
    const ScreenRayTestResult played = pickCentre();
    EXPECT_TRUE(played.hitBlock);
    EXPECT_FALSE(played.hitPart) << "the block shortened the instance test";
    EXPECT_TRUE(nearly(played.normal, Vector3(-1.0f, 0.0f, 0.0f)));
}

TEST_F(QuadronPick, ForcePickHitsAShapelessBlockOnItsCubeButNotInFrontOfAPart)
{
    addPlayer();
    setBlock({3, 10, 0}, ShapelessBlock);
    EXPECT_FALSE(pickCentre().hitBlock) << "without force pick a block without a shape is not tested";
    gameSettings().forcePickBlock = true;
    // With force pick on, a block without a collision shape is tested as its whole cell, so the
    // ray meets the face at x = 3.
    const ScreenRayTestResult cube = pickCentre();
    ASSERT_TRUE(cube.hitBlock);
    EXPECT_EQ(blockOf(cube), (BlockPos{3, 10, 0}));
    EXPECT_TRUE(nearly(cube.hitPos, Vector3(3.0f, RowY, 0.5f)));
    EXPECT_TRUE(nearly(cube.normal, Vector3(-1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(nearly(cube.sideNormal, Vector3(-1.0f, 0.0f, 0.0f)));

    PickPart* part = addPart(Vector3(6.5f, RowY, 0.5f));
    // The part at 6.5 wins although the shapeless block at 3 is nearer: a forced hit gives way to
    // an instance on the ray.
    const ScreenRayTestResult behind = pickCentre();
    EXPECT_TRUE(behind.hitPart);
    EXPECT_FALSE(behind.hitBlock);
    EXPECT_EQ(behind.partId, part->getRuntimeID());

    // A solid block nearer than both ends the pick, so force pick does not let the ray through to
    // the part.
    setBlock({2, 10, 0}, SolidBlock);
    const ScreenRayTestResult solid = pickCentre();
    EXPECT_TRUE(solid.hitBlock) << "a solid block in front is tested as a whole cube";
    EXPECT_EQ(blockOf(solid), (BlockPos{2, 10, 0}));
}

// A collider may stand half a block taller than its cell: a ray through its top half, which
// crosses only the cells above it, picks it there, in the game and in the editor. The side names
// the face the pick touched, also where that face stands outside the cell, so a block placed
// against it goes beside it or on top of it.
TEST_F(QuadronPick, ThePickMeetsAColliderStandingIntoTheCellAbove)
{
    constexpr std::uint32_t TallBlock = 4;
    // The box takes half sizes, and its centre is raised by the same 0.75, so the collider reaches
    // from 0 to 1.5 above the cell's floor. Placed at y = 10 its top is at 11.5, half a block into
    // the cell above.
    defineBlock(TallBlock, "{}").collider =
        QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.5f, 0.75f, 0.5f)),
                                btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0.75f, 0.5f)));
    setBlock({3, 10, 0}, TallBlock);
    // The two solid blocks stand behind the tall one, at its own height and one cell up. A level
    // ray that misses the tall block meets one of them and reports another position.
    setBlock({5, 10, 0}, SolidBlock);
    setBlock({6, 11, 0}, SolidBlock);
    addPlayer();
    struct Case
    {
        const char* name;
        Vector3 from;
        Vector3 direction;
        BlockPos hit;
        Vector3 hitPos;
        Vector3 side;
    };
    const Vector3 minusX(-1.0f, 0.0f, 0.0f);
    const Vector3 plusX(1.0f, 0.0f, 0.0f);
    const Vector3 plusY(0.0f, 1.0f, 0.0f);
    // Directions are given as slopes. The rising ray climbs 0.1 a block over the 2.5 blocks to x =
    // 3, from 11.05 to 11.3. The ray falling onto the top drops 1.5 from 13 to 11.5 and moves from
    // x = 2.2 to 3.7. The one along -x covers 0.9 blocks to the face at x = 4 and falls 0.18, from
    // 11.6 to 11.42.
    const Case cases[] = {
        {"level", {0.5f, 11.25f, 0.5f}, {1.0f, 0.0f, 0.0f}, {3, 10, 0}, {3.0f, 11.25f, 0.5f}, minusX},
        {"rising", {0.5f, 11.05f, 0.5f}, {1.0f, 0.1f, 0.0f}, {3, 10, 0}, {3.0f, 11.3f, 0.5f}, minusX},
        {"falling onto its top", {2.2f, 13.0f, 0.5f}, {1.0f, -1.0f, 0.0f}, {3, 10, 0}, {3.7f, 11.5f, 0.5f}, plusY},
        {"straight down onto its top", {3.5f, 13.0f, 0.5f}, {0.0f, -1.0f, 0.0f}, {3, 10, 0}, {3.5f, 11.5f, 0.5f},
         plusY},
        {"falling along -x", {4.9f, 11.6f, 0.5f}, {-1.0f, -0.2f, 0.0f}, {3, 10, 0}, {4.0f, 11.42f, 0.5f}, plusX},
        // Past its tall side the ray goes on into the top of the cell's own cube.
        {"falling through its tall side", {2.0f, 11.6f, 0.5f}, {1.0f, -0.4f, 0.0f}, {3, 10, 0},
         {3.0f, 11.2f, 0.5f}, minusX},
        {"just over its top", {0.5f, 11.55f, 0.5f}, {1.0f, 0.0f, 0.0f}, {6, 11, 0}, {6.0f, 11.55f, 0.5f}, minusX},
        {"its own cell", {0.5f, 10.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, {3, 10, 0}, {3.0f, 10.5f, 0.5f}, minusX},
        {"its own cell along +z", {3.5f, 10.5f, -2.5f}, {0.0f, 0.0f, 1.0f}, {3, 10, 0}, {3.5f, 10.5f, 0.0f},
         {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The slopes are brought to unit length here, as the camera is given a direction and not a
        // distance.
        aim(c.from, c.direction.normalisedCopy());
        // The editor has a ray test of its own, so the same ray goes through both and must give
        // the same block, point and side.
        for (const bool editor : {false, true})
        {
            SCOPED_TRACE(editor ? "editor" : "game");
            const ScreenRayTestResult result =
                editor ? quadron->rayTestOnScreenInEditor(ZEPH::Vector2(50.0f, 50.0f), 20.0f) : pickCentre(20.0f);
            ASSERT_TRUE(result.hitBlock);
            EXPECT_EQ(blockOf(result), c.hit);
            EXPECT_TRUE(nearly(result.hitPos, c.hitPos)) << result.hitPos.x << ", " << result.hitPos.y;
            EXPECT_TRUE(nearly(result.sideNormal, c.side))
                << result.sideNormal.x << ", " << result.sideNormal.y << ", " << result.sideNormal.z;
        }
    }
}

TEST_F(QuadronPick, TheInstanceTestRefusesWhatIsExcluded)
{
    addPlayer();
    // The block is a wall behind the tested object. When the object is refused, the ray goes on
    // and hits the wall, so a refusal shows as a definite hit and not as an empty result.
    setBlock({9, 10, 0}, SolidBlock);
    const Vector3 at(6.5f, RowY, 0.5f);
    enum class Expect
    {
        Wall,
        Entity,
        Part,
        Instance,
    };
    struct Case
    {
        const char* name;
        std::function<void(ScreenRayTestResult&)> run;
        Expect expected;
    };
    std::vector<Case> cases;
    // The case is stored and run after this helper has returned, so the stored function captures
    // its arguments by value. References to them would dangle by then.
    auto entityCase = [&](const char* name, std::function<void(QUADRON::EntityClient&, std::vector<std::int32_t>&)> setUp,
                          Expect expected) {
        cases.push_back({name,
                         [=, this](ScreenRayTestResult& result) {
                             QUADRON::EntityClient* entity = addEntity(at);
                             // The id 999 is in the list from the start, so an entity must be
                             // refused because its own id is listed, not because the list has
                             // entries.
                             std::vector<std::int32_t> ids{999};
                             setUp(*entity, ids);
                             result = pickCentre(0.0f, ids);
                             // The case that makes its entity the view entity must undo this, or
                             // later cases would pick with that entity as their viewer.
                             if (quadron->viewEntity == entity)
                                 quadron->viewEntity = quadron->player;
                             // Takes the entity off the map, so that it does not stand in front of
                             // the next case's object.
                             entity->setMapID(0);
                         },
                         expected});
    };
    entityCase("an entity", [](QUADRON::EntityClient&, std::vector<std::int32_t>&) {}, Expect::Entity);
    entityCase("an excluded entity", [](QUADRON::EntityClient& e, std::vector<std::int32_t>& ids) { ids.push_back(e.getObjID()); },
               Expect::Wall);
    // The entity one looks from is passed over, as its own body could otherwise block the view.
    entityCase("the view entity", [this](QUADRON::EntityClient& e, std::vector<std::int32_t>&) { quadron->viewEntity = &e; },
               Expect::Wall);
    entityCase("hp 0", [](QUADRON::EntityClient& e, std::vector<std::int32_t>&) { e.curHp = 0.0f; }, Expect::Wall);
    entityCase("not mouse-hit", [](QUADRON::EntityClient& e, std::vector<std::int32_t>&) { e.isCanMouseHit = false; },
               Expect::Wall);
    entityCase("not selectable", [](QUADRON::EntityClient& e, std::vector<std::int32_t>&) { e.setSelectable(false); },
               Expect::Wall);
    auto partCase = [&](const char* name, bool selectable, bool excluded, Expect expected) {
        cases.push_back({name,
                         [=, this](ScreenRayTestResult& result) {
                             PickPart* part = addPart(at);
                             part->setSelectable(selectable);
                             std::vector<std::int64_t> runtimeIds;
                             // A part is excluded by its runtime id, while entities are excluded
                             // by object id.
                             if (excluded)
                                 runtimeIds.push_back(part->getRuntimeID());
                             result = pickCentre(0.0f, {}, {}, runtimeIds);
                             // Done after the pick, so that the part is out of the way for the
                             // cases that follow.
                             part->setSelectable(false);
                         },
                         expected});
    };
    partCase("a part", true, false, Expect::Part);
    partCase("a part that is not selectable", false, false, Expect::Wall);
    partCase("an excluded part", true, true, Expect::Wall);
    auto otherCase = [&](const char* name, bool excludeName, bool excludeId, Expect expected) {
        cases.push_back({name,
                         [=, this](ScreenRayTestResult& result) {
                             QUADRON::Instance* other = addOtherInstance(at);
                             // As with the entity ids, the list holds a name that matches nothing,
                             // so that a match is what decides.
                             std::vector<ZEPH::String> names{"Nothing"};
                             if (excludeName)
                                 names.push_back(other->getScriptName());
                             std::vector<std::int64_t> runtimeIds;
                             if (excludeId)
                                 runtimeIds.push_back(other->getRuntimeID());
                             // After the distance come the three lists of exclusions: entity ids,
                             // script names and runtime ids.
                             result = pickCentre(0.0f, {}, names, runtimeIds);
                             // Out of the ray for the next cases.
                             bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 90, 0)));
                             // The physics world keeps a bounding box for each body to find ray
                             // candidates. Moving the body does not refresh that box at once, so
                             // it is updated by hand.
                             map->getPhysicsWorld().updateSingleAabb(bodies.back().get());
                         },
                         expected});
    };
    otherCase("another instance", false, false, Expect::Instance);
    otherCase("an excluded script name", true, false, Expect::Wall);
    otherCase("an excluded runtime id", false, true, Expect::Wall);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScreenRayTestResult result;
        c.run(result);
        // The four flags are compared in each case, so a pick that reports two kinds of hit at
        // once fails as well.
        EXPECT_EQ(result.hitBlock, c.expected == Expect::Wall);
        EXPECT_EQ(result.hitEntity, c.expected == Expect::Entity);
        EXPECT_EQ(result.hitPart, c.expected == Expect::Part);
        EXPECT_EQ(result.hitInstance, c.expected == Expect::Instance);
        if (c.expected == Expect::Wall)
        {
            EXPECT_EQ(blockOf(result), (BlockPos{9, 10, 0}));
        }
        if (c.expected != Expect::Wall)
        {
            // For an entity or a part the side must face the camera, against the ray along +x. For
            // another instance the side is left open.
            EXPECT_TRUE(nearly(result.sideNormal, Vector3(-1.0f, 0.0f, 0.0f)) || c.expected == Expect::Instance);
        }
    }
}

TEST_F(QuadronPick, ADroppedItemIsHitAsAnObjectAndRecordedAsAnItem)
{
    QUADRON::DropItem* item = addItem(Vector3(5.5f, RowY, 0.5f));
    const ScreenRayTestResult result = pickCentre();
    // In the pick result an item shares the entity flag and carries its object id; the mouse
    // record then tells it apart as an item.
    ASSERT_TRUE(result.hitEntity);
    EXPECT_EQ(result.entityId, item->getObjID());
    mouseAtCentre();
    const MouseOverInfo& record = quadron->getMouseOver();
    EXPECT_EQ(record.kind, MouseOverInfo::Item);
    // For an item the record holds the item's own position, not the point where the ray met its
    // body.
    EXPECT_EQ(record.worldPos, item->getPosition());
    EXPECT_EQ(quadron->getMouseOverItem(), item);
}

}
}
