/*
 * Checks that rays cast at blocks hit the exact faces of their boxes, with the right block, normal
 * and distance. Two tests use rays whose answers follow from simple geometry; the third casts
 * random rays and compares each with an independent walk through the grid in double precision. Hit
 * fractions are relative to the ray's length, so they are multiplied by it before distances are
 * compared.
 */
#include "logic/physics/CollisionTestCollectors.h"
#include "tests/logic/physics/PhysicsTestSupport.h"
#include "tests/logic/physics/RandomBlockRays.h"

#include <cmath>
#include <optional>

using namespace PhysicsTest;
using QUADRON::BlockPos;

namespace
{
// The distance is counted in multiples of the ray's direction, so it is a true length only when
// the direction has length one.
struct JudgedHit
{
    BlockPos block;
    btVector3 normal;
    double distance;
};

// The judge: a voxel walk in double precision from the start cell, reporting the first solid
// cell entered and the face it was entered through.
std::optional<JudgedHit> walkGrid(const RandomBlockRays::BlockSet& blocks, const RandomBlockRays::Ray& ray)
{
    int cell[3];
    int step[3];
    double next[3];
    double delta[3];
    // For each axis, next is the distance at which the ray crosses its next cell boundary and
    // delta the distance between crossings. From 2.25 with direction 0.5 the cell is 2, next is (3
    // - 2.25) / 0.5 = 1.5 and delta is 2. With direction -0.5 the boundary is 2 and next is 0.5.
    // An axis without motion gets an infinite distance and is not chosen over a moving one.
    for (int axis = 0; axis < 3; ++axis)
    {
        const double from = ray.from[axis];
        const double direction = ray.direction[axis];
        // Floor, not a plain cast: -0.25 lies in cell -1, while a cast would give 0.
        cell[axis] = int(std::floor(from));
        step[axis] = direction > 0 ? 1 : -1;
        delta[axis] = direction != 0 ? 1.0 / std::fabs(direction) : HUGE_VAL;
        const double boundary = direction > 0 ? cell[axis] + 1.0 : double(cell[axis]);
        next[axis] = direction != 0 ? (boundary - from) / direction : HUGE_VAL;
    }
    // Each round enters the cell behind the nearest boundary, so the distance grows until a block
    // is found or the length is passed. The start cell itself is not tested.
    for (;;)
    {
        int axis = 0;
        // The strict comparison gives a tie to the lower axis.
        for (int other = 1; other < 3; ++other)
            if (next[other] < next[axis])
                axis = other;
        const double distance = next[axis];
        if (distance > ray.length)
            return std::nullopt;
        cell[axis] += step[axis];
        next[axis] += delta[axis];
        const BlockPos pos{cell[0], cell[1], cell[2]};
        if (blocks.count(pos) != 0)
        {
            btVector3 normal(0, 0, 0);
            // The face entered looks back against the step: moving towards +x enters through the
            // -x face.
            normal[axis] = btScalar(-step[axis]);
            return JudgedHit{pos, normal, distance};
        }
    }
}

// True only for exactly one component of 1 or -1 and zeros elsewhere, without tolerance. A zero
// vector fails because no unit is counted.
bool isAxial(const ZEPH::Vector3& normal)
{
    int units = 0;
    for (const float component : {normal.x, normal.y, normal.z})
    {
        if (component == 1.0f || component == -1.0f)
            ++units;
        else if (component != 0.0f)
            return false;
    }
    return units == 1;
}
}

class ExactBlockQueriesTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        useBlocks();
    }

    QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> castRay(const btVector3& from, const btVector3& direction,
                                                                     float length)
    {
        QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
        physics().rayTest(ZEPH::Ray(ZEPH::Vector3(from.x(), from.y(), from.z()),
                                    ZEPH::Vector3(direction.x(), direction.y(), direction.z())),
                          length, ray);
        return ray;
    }
};

TEST_F(ExactBlockQueriesTest, ARayStartingCloseToAFaceHitsTheBlock)
{
    // 0.0067 above the +z face of the block, inside what would be Bullet's margin.
    setBlock({16, 9, 12}, 1);
    // The face is at z 13, so the ray reaches it after 0.0067 / 0.0519 = 0.129, with x and y still
    // inside the block.
    const auto ray = castRay(btVector3(16.6754f, 9.6546f, 13.0067f), btVector3(0.1018f, -0.9935f, -0.0519f), 15.3f);
    ASSERT_TRUE(ray.hit);
    EXPECT_EQ(ray.result.target.getBlockPos(), (BlockPos{16, 9, 12}));
    EXPECT_EQ(ray.result.normal, ZEPH::Vector3(0, 0, 1));
    EXPECT_NEAR(ray.result.hitFraction * 15.3f, 0.129f, 1e-3f);
}

TEST_F(ExactBlockQueriesTest, ABlockOfSeveralBoxesIsHitOnTheFaceOfEach)
{
    // A stair: the lower half of the cell, and the upper half of its back half.
    ASSERT_EQ(luaL_dostring(L, "return {_collisionBoxes = {{min = {x = 0, y = 0, z = 0}, max = {x = 1, y = 0.5, z = 1}}, "
                               "{min = {x = 0, y = 0.5, z = 0.5}, max = {x = 1, y = 1, z = 1}}}}"),
              LUA_OK);
    // The table that the Lua chunk returned is on top of the stack, at index -1, and becomes the
    // config of block id 2. The stack is emptied only after it has been read.
    ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, 2, -1, false));
    lua_settop(L, 0);
    setBlock({3, 0, 3}, 2);
    struct Case
    {
        const char* name;
        btVector3 from;
        btVector3 direction;
        float distance;
        ZEPH::Vector3 normal;
    };
    // The cell spans y 0 to 1 and z 3 to 4. From y 3 the low step's top at 0.5 is 2.5 away and the
    // high one's at 1 is 2 away. From z 1 the low front at 3 is 2 away and the high front at 3.5
    // is 2.5 away.
    const Case cases[] = {
        {"down onto the low step", btVector3(3.5f, 3, 3.25f), btVector3(0, -1, 0), 2.5f, ZEPH::Vector3(0, 1, 0)},
        {"down onto the high step", btVector3(3.5f, 3, 3.75f), btVector3(0, -1, 0), 2.0f, ZEPH::Vector3(0, 1, 0)},
        {"into the low step's front", btVector3(3.5f, 0.25f, 1), btVector3(0, 0, 1), 2.0f, ZEPH::Vector3(0, 0, -1)},
        {"over it into the high step's front", btVector3(3.5f, 0.75f, 1), btVector3(0, 0, 1), 2.5f,
         ZEPH::Vector3(0, 0, -1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto ray = castRay(c.from, c.direction, 5.0f);
        ASSERT_TRUE(ray.hit);
        EXPECT_EQ(ray.result.target.getBlockPos(), (BlockPos{3, 0, 3}));
        EXPECT_EQ(ray.result.normal, c.normal);
        EXPECT_NEAR(ray.result.hitFraction * 5.0f, c.distance, 1e-5f);
    }
}

TEST_F(ExactBlockQueriesTest, RandomRaysAgreeWithAGridWalk)
{
    const RandomBlockRays::BlockSet blocks = RandomBlockRays::makeBlocks(126);
    for (const BlockPos& pos : blocks)
        setBlock(pos, 1);
    const std::vector<RandomBlockRays::Ray> rays = RandomBlockRays::makeRays(blocks, 2000, 100, 93);
    int hits = 0;
    for (std::size_t i = 0; i < rays.size(); ++i)
    {
        SCOPED_TRACE("ray " + std::to_string(i));
        const RandomBlockRays::Ray& r = rays[i];
        const std::optional<JudgedHit> judged = walkGrid(blocks, r);
        const auto ray = castRay(r.from, r.direction, r.length);
        // Stops at the first disagreement, since the checks below need a hit from both sides. When
        // both miss there is nothing more to compare.
        ASSERT_EQ(ray.hit, judged.has_value());
        if (!judged)
            continue;
        ++hits;
        EXPECT_EQ(ray.result.target.getKind(), QUADRON::TestTarget::Block);
        EXPECT_EQ(ray.result.target.getBlockPos(), judged->block);
        EXPECT_TRUE(isAxial(ray.result.normal));
        EXPECT_EQ(ray.result.normal, ZEPH::Vector3(judged->normal.x(), judged->normal.y(), judged->normal.z()));
        // The tolerance covers the gap between the query's single precision and the walk's double
        // precision.
        EXPECT_NEAR(ray.result.hitFraction * r.length, judged->distance, 1e-4);
    }
    // The table means something only if most rays meet a block.
    EXPECT_GT(hits, 1200);
}
