/*
 * One rule of the path search at a time is checked on a small flat floor, through a table of cases
 * that each change the map or the walker before one search. For every case the loop rebuilds the
 * floor, places a fresh walker, runs the set-up, searches, compares the cells and then removes
 * what the case added, so cases do not see each other's blocks or bodies. A second test gives
 * targets that no cell can hold and expects the old path to be dropped and a log line for each.
 */
#include "logic/nodes/RegionPart.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/LegacyCollisionBits.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/navigate/NavigateTestSupport.h"

#include <cmath>
#include <limits>

#include <functional>
#include <string>
#include <vector>

namespace NavigateTest
{
namespace
{
using ObjectTestKinds::TestEntity;

using EntityNavigate = NavigateWorld;

TEST_F(EntityNavigate, EdgeCasesOfTheSearch)
{
    QUADRON::RegionPart::registerClass();
    // addBody hands the physics world a raw pointer, so this list has to keep the bodies alive
    // until they are removed from that world.
    std::vector<std::shared_ptr<QUADRON::InstanceRigidBody>> bodies;
    auto* region = make<QUADRON::RegionPart>();
    auto* part = make<PhysicsTest::TestPart>();
    // Filled in by the cases that need a second entity and cleared by the loop after each case.
    TestEntity* bystander = nullptr;

    const BlockPos start{5, 1, 5};
    // The row spans the full depth of the floor, z 0..14, so the walker cannot go round it and has
    // to climb, swim, pass through or give up.
    const auto wallRow = [this](int x, int y, std::uint32_t id) {
        for (int z = 0; z <= 14; ++z)
            setBlock({x, y, z}, id);
    };
    struct Case
    {
        const char* name;
        std::function<void(TestEntity&)> setUp;
        BlockPos target;
        // The whole path, or empty when there is none; or else the last cell and cells it avoids.
        std::vector<BlockPos> path;
        // False is for detours, where several routes may be equally good and just the end and the
        // forbidden cells are certain.
        bool checkPathExactly = true;
        std::vector<BlockPos> avoided = {};
    };
    const auto none = [](TestEntity&) {};
    // The walker on a platform one block high over x 0..5.
    const auto onPlatform = [this](TestEntity& e) {
        floorAt(0, 5, 0, 14, 1);
        // The platform's top is at y 2 and half the walker's height is 0.9, so a centre at 2.9
        // puts its feet in cell y 2.
        e.setPosition(ZEPH::Vector3(5.5f, 2.9f, 5.5f));
    };
    // The set-ups hold references to locals of this test and run in the loop below, after the
    // floor and the walker are in place.
    const Case cases[] = {
        {"a target in the own cell gives no path", none, start, {}},
        {"one block away on flat ground: two points", none, {6, 1, 5}, {start, {6, 1, 5}}},
        {"a diagonal when both straight neighbours were accepted", none, {6, 1, 6}, {start, {6, 1, 6}}},
        {"a wall on one side prevents cutting the corner",
         [&](TestEntity&) {
             // With column (6, 5) closed, the diagonal from (5, 5) to (6, 6) loses one of its two
             // straight neighbours and the path has to go by (5, 6).
             setBlock({6, 1, 5}, Wall);
             setBlock({6, 2, 5}, Wall);
         },
         {6, 1, 6},
         {start, {5, 1, 6}, {6, 1, 6}}},
        {"a one-block ledge is climbed with maxStepUp 1",
         [&](TestEntity& e) {
             wallRow(6, 1, Wall);
             e.prop.navigateIgnoreHight = 1;
         },
         {6, 2, 5},
         {start, {6, 2, 5}}},
        {"but not without head room above the current cell",
         [&](TestEntity& e) {
             wallRow(6, 1, Wall);
             // The walker's head reaches 2.8 where it stands and would reach 3.8 after rising one
             // block, so a row at y 3 above its own cell stops the climb.
             wallRow(5, 3, Wall);
             e.prop.navigateIgnoreHight = 1;
         },
         {6, 2, 5},
         {}},
        {"and never with maxStepUp 0", [&](TestEntity&) { wallRow(6, 1, Wall); }, {6, 2, 5}, {}},
        {"with maxDrop 0 no step into a cell with a free cell below", onPlatform, {6, 1, 5}, {}},
        {"with maxDrop 1 the drop is taken",
         [&](TestEntity& e) {
             // Goes from feet at y 2 to y 1, a drop of exactly the 1 allowed on the next line.
             onPlatform(e);
             e.prop.navigateIgnoreTrough = 1;
         },
         {6, 1, 5},
         {{5, 2, 5}, {6, 1, 5}}},
        {"no swimmable cell without canSwim", [&](TestEntity&) { wallRow(6, 1, Water); }, {7, 1, 5}, {}},
        {"swimmable cells with canSwim",
         [&](TestEntity& e) {
             wallRow(6, 1, Water);
             // walkerAt switches canSwim off, so it has to be set after the walker exists.
             e.config->canSwim = true;
         },
         {7, 1, 5},
         {start, {6, 1, 5}, {7, 1, 5}}},
        {"a start in water is lifted out first",
         [&](TestEntity& e) {
             setBlock({5, 1, 5}, Water);
             setBlock({5, 2, 5}, Water);
             e.setPosition(ZEPH::Vector3(5.5f, 1.0f, 5.5f));
             // Water fills y 1 and 2, so the search starts from y 3, and the way down to the
             // target at y 1 is a drop of 2.
             e.prop.navigateIgnoreTrough = 2;
             // Inside the lambda a failed ASSERT returns from the set-up alone, which is possible
             // because it returns void.
             ASSERT_TRUE(e.isSwimming());
         },
         {6, 1, 5},
         {{5, 3, 5}, {6, 1, 5}}},
        {"a flying entity passes the air next to another entity",
         [&](TestEntity& e) {
             bystander = walkerAt({7, 1, 5});
             bystander->setCollisionGroupAndMask(2, -1);
             e.isFlying = true;
             // The flag stays on as in the next case, so flying is what makes the difference
             // between the two.
             e.config->navigateCollideEntity = true;
         },
         {9, 1, 5},
         {start, {6, 1, 5}, {7, 1, 5}, {8, 1, 5}, {9, 1, 5}}},
        {"a walker keeps out of that entity's box",
         [&](TestEntity& e) {
             // The bystander's box covers x 7.2..7.8 and z 5.2..5.8, yet the cells at x 8 and z 6
             // are to be avoided too: a path has to keep clear of more than the cell the entity
             // stands in.
             bystander = walkerAt({7, 1, 5});
             bystander->setCollisionGroupAndMask(2, -1);
             e.config->navigateCollideEntity = true;
         },
         {9, 1, 5},
         {{9, 1, 5}},
         false,
         {{7, 1, 5}, {8, 1, 5}, {7, 1, 6}, {8, 1, 6}}},
        {"a wall blocks", [&](TestEntity&) {
             wallRow(6, 1, Wall);
             wallRow(6, 2, Wall);
         },
         {7, 1, 5}, {}},
        {"an id in canMoveToBlocks passes the wall",
         [&](TestEntity& e) {
             wallRow(6, 1, Wall);
             wallRow(6, 2, Wall);
             // Both blocks of the wall have this id, so one entry opens the full height.
             e.addCanMoveToBlock(static_cast<std::int32_t>(Wall));
         },
         {7, 1, 5},
         {start, {6, 1, 5}, {7, 1, 5}}},
        {"cannotMoveToBlocks wins over canMoveToBlocks",
         [&](TestEntity& e) {
             wallRow(6, 1, Wall);
             wallRow(6, 2, Wall);
             e.addCanMoveToBlock(static_cast<std::int32_t>(Wall));
             e.addCannotMoveToBlock(static_cast<std::int32_t>(Wall));
         },
         {7, 1, 5},
         {}},
        {"air blocks when 0 is listed", [&](TestEntity& e) { e.addCannotMoveToBlock(0); }, {6, 1, 5}, {}},
        {"a RegionPart never blocks",
         [&](TestEntity&) { addBody(region, btVector3(7.0f, 2.0f, 5.5f), btVector3(1.2f, 1.0f, 0.7f), bodies, nullptr); },
         {9, 1, 5},
         {start, {6, 1, 5}, {7, 1, 5}, {8, 1, 5}, {9, 1, 5}}},
        {"a part that collides does",
         [&](TestEntity&) {
             // The box spans x 5.8..8.2, y 1..3 and z 4.8..6.2. It is the same box as in the
             // RegionPart case, so the owner and the tagged shape decide the result.
             addBody(part, btVector3(7.0f, 2.0f, 5.5f), btVector3(1.2f, 1.0f, 0.7f), bodies, part);
         },
         {9, 1, 5},
         {{9, 1, 5}},
         false,
         {{6, 1, 5}, {7, 1, 5}, {8, 1, 5}, {6, 1, 6}, {7, 1, 6}, {8, 1, 6}}},
        {"an unreachable goal gives the path to the reachable node nearest to it",
         [&](TestEntity&) {
             // Closes the eight columns round (10, 5) and leaves the goal itself free. Four open
             // cells are 2 away from it; the one on the walker's side is expected.
             for (int x = 9; x <= 11; ++x)
                 for (int z = 4; z <= 6; ++z)
                     if (x != 10 || z != 5)
                         for (int y = 1; y <= 2; ++y)
                             setBlock({x, y, z}, Wall);
         },
         {10, 1, 5},
         {{8, 1, 5}},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The order matters: clearing would take the floor away if it came later, and the set-up
        // changes both the floor and the walker.
        map->clearBlocks({-2, -3, -2}, {20, 6, 20}, true);
        floorAt(0, 14, 0, 14);
        TestEntity* walker = walkerAt(start);
        c.setUp(*walker);
        walker->generateNavigateToPos(centreOf(c.target));
        const std::vector<BlockPos> path = pathOf(*walker);
        if (c.checkPathExactly)
            EXPECT_EQ(describe(path), describe(c.path));
        else
        {
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(describe({path.back()}), describe(c.path)) << describe(path);
            for (const BlockPos& cell : c.avoided)
                EXPECT_EQ(std::find(path.begin(), path.end(), cell), path.end())
                    << describe({cell}) << " in " << describe(path);
        }
        // Bodies leave the physics world before the list drops them, or that world would keep
        // pointers to freed bodies.
        for (const auto& body : bodies)
            map->getPhysicsWorld().removeRigidBody(body.get());
        bodies.clear();
        if (bystander != nullptr)
            retire(bystander);
        // Without this the next case would retire the same entity again.
        bystander = nullptr;
        retire(walker);
    }
}

TEST_F(EntityNavigate, TargetsBeyondTheCellRangeAreRefused)
{
    LogCapture::install();
    floorAt(0, 14, 0, 14);
    TestEntity* walker = walkerAt({5, 1, 5});
    // A good search first, so that the first refusal below has a path to drop.
    walker->generateNavigateToPos(ZEPH::Vector3(6.5f, 1.5f, 5.5f));
    ASSERT_TRUE(walker->checkNavigateHasPath());
    // Beyond the largest 32-bit integer, 2147483647, so it has no cell coordinate.
    const float huge = 3.0e9f;
    const float cases[][3] = {{std::nanf(""), 1.5f, 5.5f}, {huge, 1.5f, 5.5f}, {6.5f, -huge, 5.5f},
                              {6.5f, 1.5f, std::numeric_limits<float>::infinity()}};
    for (const auto& target : cases)
    {
        walker->generateNavigateToPos(ZEPH::Vector3(target[0], target[1], target[2]));
        EXPECT_FALSE(walker->checkNavigateHasPath());
        EXPECT_EQ(walker->getCurrentPathLength(), 0);
    }
    // Four refused targets, one line each; the successful search before them logs none.
    EXPECT_EQ(LogCapture::countContaining("generateNavigateToPos: no path"), 4u);
}
}
}
