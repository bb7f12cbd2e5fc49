/*
 * Sweeps boxes through small worlds of blocks, objects, parts and bodies, and checks how far they
 * get, what they meet and what they pass. Tests place their movers through the fixture, change the
 * world or a mover's settings, then compare the ratio from sweep or the position after
 * moveUntilCollide with a figure worked out from the geometry. Two lengths recur in those figures:
 * the usual box reaches 0.4 from its centre, and a stop leaves 0.02 before the surface. The first
 * fixture's tests call the C++ methods directly, while the second also goes through Lua functions
 * and reads their answers back from a global. Tests of the new filtering call configure and then
 * defineBlocks before they place anything.
 */
#include "logic/instance/InstanceReference.h"
#include "logic/world/CollisionClassNames.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/world/bindings/ObjectCollisionScript.h"
#include "tests/logic/world/object/ObjectWorldSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <tuple>

namespace ObjectMovementTest
{
namespace
{
using QUADRON::Entity;
using QUADRON::Object;
using QUADRON::SweepResult;
using ZEPH::Vector3;
using namespace ObjectWorldTest;

// Until the part kinds and the script-made collision objects land, test classes stand for them
// under their class names.
class RegionPart : public PhysicsTest::TestPart
{
public:
    bool isKindOf(const ZEPH::StringName& key) const override
    {
        // Adds one class name to those the base answers to, so the part is still found under its
        // TestPart kinds as well.
        return key == QUADRON::CollisionClassNames::regionPart() || TestPart::isKindOf(key);
    }
};

class CollisionObject : public QUADRON::Instance
{
public:
    bool isKindOf(const ZEPH::StringName& key) const override
    {
        return key == QUADRON::CollisionClassNames::collisionObject() || Instance::isKindOf(key);
    }
};

// An entity that drops the part bits from its moves while it asks for it.
class PartIgnoringEntity : public ObjectTestKinds::TestEntity
{
public:
    using TestEntity::TestEntity;
    // The returned bit leaves the move mask only while setExcludeGroupsInTest is on. With it on,
    // 0xCC0 becomes 0x8C0.
    std::int32_t getTestExcludedGroups() const override { return 0x400; }
};

class ObjectMovement : public ObjectWorldFixture
{
protected:
    // A column of solid blocks filling x = cellX at heights 0 to 3, over z 0 to 1.
    void wallAt(int cellX)
    {
        // Four high and two deep, so a mover at height 1.5 and z 0.5 meets the flat face with its
        // whole front and cannot slip over or beside it.
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 2; ++z)
                setBlock({cellX, y, z}, SolidBlock);
    }
};

TEST_F(ObjectMovement, StopsTheSkinShortOfAWallAndRestsOnAFloor)
{
    wallAt(2);
    floorOfBlocks(2);
    struct Case
    {
        const char* name;
        Vector3 start;
        Vector3 displacement;
        bool collided;
        // The share of the displacement that is free once the 0.02 gap is kept. From x 1.1 the
        // box's front is at 1.5, 0.5 short of the wall, so a move of 1 gets 0.5 - 0.02 = 0.48.
        // From 1.59 only 0.01 is left, less than the gap, and the ratio is held at 0 instead of
        // turning negative.
        float fraction;
    };
    // The box reaches 0.4 from its centre; the wall's face is at x = 2, the floor's top at y = 1.
    const Case cases[] = {
        {"wall 0.5 away", Vector3(1.1f, 1.5f, 0.5f), Vector3(1, 0, 0), true, 0.48f},
        {"wall 0.01 away", Vector3(1.59f, 1.5f, 0.5f), Vector3(1, 0, 0), true, 0.0f},
        {"away from the wall", Vector3(1.1f, 1.5f, 0.5f), Vector3(-1, 0, 0), false, 1.0f},
        {"down onto the floor it rests on", Vector3(0.5f, 1.4f, 0.5f), Vector3(0, -1, 0), true, 0.0f},
        {"up from the floor it rests on", Vector3(0.5f, 1.4f, 0.5f), Vector3(0, 1, 0), false, 1.0f},
    };
    Object* mover = place(boxConfig(), cases[0].start);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One mover is reused for the whole table, so its position must be set again before each
        // sweep.
        mover->setPosition(c.start);
        const SweepResult result = mover->sweep(c.displacement, Vector3::ZERO);
        EXPECT_EQ(result.collided, c.collided);
        EXPECT_NEAR(result.moveRatio, c.fraction, 2e-3f);
    }
    // Resting on the floor, the contact normal points up, against a move down.
    mover->setPosition(Vector3(0.5f, 1.4f, 0.5f));
    const SweepResult down = mover->sweep(Vector3(0, -1, 0), Vector3::ZERO);
    EXPECT_NEAR(down.outNormal.y, 1.0f, 1e-3f);
}

// Runs the same sweep in a bare Bullet world holding one equal cube, and derives from its hit
// fraction the ratio the mover has to report.
TEST_F(ObjectMovement, FractionFollowsBulletsOwnSweepOverTheLengthenedPath)
{
    setBlock({2, 1, 0}, SolidBlock);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld plain(&dispatcher, &broadphase, &configuration);
    btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionObject wall;
    wall.setCollisionShape(&cube);
    wall.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(2.5f, 1.5f, 0.5f)));
    plain.addCollisionObject(&wall);
    btBoxShape moverShape(btVector3(0.4f, 0.4f, 0.4f));

    Object* mover = place(boxConfig(), Vector3(0.3f, 1.5f, 0.5f));
    // The mover's front starts at 0.7 and the cube's face is at 2, a gap of 1.3. Lengths 0.5 and
    // 1.0 fall short of it, 1.37 and 3.0 reach it, so both the free and the stopped answer are
    // compared.
    for (const float length : {0.5f, 1.0f, 1.37f, 3.0f})
    {
        SCOPED_TRACE(length);
        const btVector3 start(0.3f, 1.5f, 0.5f);
        btCollisionWorld::ClosestConvexResultCallback reference(start, start + btVector3(length + 0.02f, 0, 0));
        plain.convexSweepTest(&moverShape, btTransform(btQuaternion::getIdentity(), start),
                              btTransform(btQuaternion::getIdentity(), start + btVector3(length + 0.02f, 0, 0)),
                              reference);
        const SweepResult ours = mover->sweep(Vector3(length, 0, 0), Vector3::ZERO);
        const float f = reference.m_closestHitFraction;
        // Bullet's fraction counts along the path lengthened by 0.02, so it is turned back into a
        // distance, the gap is taken off and the rest is divided by the length asked for. For
        // length 3, f is 1.3 / 3.02 = 0.4305, and the result is (1.3 - 0.02) / 3 = 0.4267. The max
        // keeps a start closer than 0.02 at 0.
        const float expected = f < 1.0f ? std::max(0.0f, (f * (length + 0.02f) - 0.02f) / length) : 1.0f;
        EXPECT_NEAR(ours.moveRatio, expected, 1e-4f);
        EXPECT_EQ(ours.collided, f < 1.0f);
    }
}

// How deep a box of the half extents at the centre reaches into the nearest unit cube of the
// set, on the axis where it is least deep; 0 where it overlaps none.
template <typename Cubes>
float deepestCubeOverlap(const Cubes& cubes, const Vector3& centre, const Vector3& half)
{
    float deepest = 0.0f;
    const Vector3 low = centre - half;
    const Vector3 high = centre + half;
    // Only cells between the floors of the two corners can touch the box. A box that ends exactly
    // on a cell's border also visits that next cell, but its depth there is 0, so touching does
    // not count as overlap.
    for (int x = int(std::floor(low.x)); x <= int(std::floor(high.x)); ++x)
        for (int y = int(std::floor(low.y)); y <= int(std::floor(high.y)); ++y)
            for (int z = int(std::floor(low.z)); z <= int(std::floor(high.z)); ++z)
            {
                if (cubes.count(std::make_tuple(x, y, z)) == 0)
                    continue;
                // The least of the six distances by which the box would have to be pushed out of
                // this cube through one of its faces. A box from x 0.7 to 1.5 against the cube at
                // x 1 has 1.5 - 1 = 0.5 one way and 2 - 0.7 = 1.3 the other, so x offers 0.5.
                const float depth = std::min({high.x - float(x), float(x + 1) - low.x, high.y - float(y),
                                              float(y + 1) - low.y, high.z - float(z), float(z + 1) - low.z});
                deepest = std::max(deepest, depth);
            }
    return deepest;
}

// Tries one recorded move and then 5000 random ones through scattered blocks. The set of cubes
// mirrors what was put in the map, so the final positions are judged by plain arithmetic and not
// by the physics under test.
TEST_F(ObjectMovement, SweptMovesNeverEndInsideABlock)
{
    std::set<std::tuple<int, int, int>> cubes;
    // Writes to the set and the map together; a block placed by setBlock alone would be invisible
    // to the overlap check.
    const auto solid = [&](int x, int y, int z) {
        cubes.insert(std::make_tuple(x, y, z));
        setBlock({x, y, z}, SolidBlock);
    };
    // The move that ended 0.0086 inside block (-3, 10, 3).
    solid(-3, 10, 3);
    Object* mover = place(boxConfig(), Vector3(-3.588f, 10.4897f, 4.4171f));
    mover->moveUntilCollide(Vector3(1.1969f, 0.0425f, -0.1492f));
    // Compared with exactly 0, without a tolerance: the 0.02 gap kept by a stop has to absorb the
    // rounding.
    EXPECT_EQ(deepestCubeOverlap(cubes, mover->getPosition(), Vector3(0.4f, 0.4f, 0.4f)), 0.0f);

    // One block in five of a box of the world's corner around the origin.
    std::mt19937 random(5000);
    // The engine has a constant seed, so a failing move comes back on the next run with the same
    // standard library.
    std::uniform_int_distribution<int> die(0, 4);
    for (int x = -8; x < 8; ++x)
        for (int y = 0; y < 12; ++y)
            for (int z = -8; z < 8; ++z)
                if (die(random) == 0)
                    solid(x, y, z);
    // One mover for each half extent, parked at height 20, clear of the blocks, whose tops reach
    // 12 at most. The index into this array and into movers must stay the same, as the loop uses
    // one number for both.
    const float halves[] = {0.1f, 0.3f, 0.4f, 0.45f};
    std::vector<Object*> movers;
    for (const float half : halves)
        movers.push_back(place(boxConfig(btVector3(half, half, half)), Vector3(0.5f, 20.0f, 0.5f)));
    std::uniform_real_distribution<float> across(-8.0f, 8.0f);
    std::uniform_real_distribution<float> up(0.0f, 12.0f);
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<float> lengths(0.01f, 1.5f);
    int moves = 0;
    int stopped = 0;
    // A rejected start does not raise the count, so the loop ends after 5000 moves really made.
    // The retry draws new random numbers but keeps the same mover, which depends on the count
    // alone.
    while (moves < 5000)
    {
        const std::size_t which = std::size_t(moves) % movers.size();
        const Vector3 half(halves[which], halves[which], halves[which]);
        const Vector3 start(across(random), up(random), across(random));
        // Clear by more than a resting body sinks into the blocks it stands on.
        if (deepestCubeOverlap(cubes, start, half + Vector3(0.011f, 0.011f, 0.011f)) > 0.0f)
            continue;
        // Three independent normal values, normalised, favour no axis or diagonal; three uniform
        // ones would crowd towards the corners of a cube.
        Vector3 direction(gauss(random), gauss(random), gauss(random));
        direction.normalise();
        const Vector3 displacement = direction * lengths(random);
        Object* object = movers[which];
        object->setPosition(start);
        object->moveUntilCollide(displacement);
        SCOPED_TRACE(::testing::Message() << "move " << moves << " of half " << half.x << " from (" << start.x << ", "
                                          << start.y << ", " << start.z << ") by (" << displacement.x << ", "
                                          << displacement.y << ", " << displacement.z << ")");
        EXPECT_EQ(deepestCubeOverlap(cubes, object->getPosition(), half), 0.0f);
        // Counts a move as stopped only when it fell short by more than 1e-4, so rounding in the
        // position is not taken for a hit.
        stopped += (object->getPosition() - start).length() < displacement.length() - 1e-4f ? 1 : 0;
        ++moves;
    }
    // Enough of the moves met a block for the table to mean something.
    EXPECT_GT(stopped, 1000);
}

TEST_F(ObjectMovement, MoveUntilCollideTravelsTheFreeFractionAndKeepsTheTarget)
{
    wallAt(3);
    Object* mover = place(boxConfig(), Vector3(1.1f, 1.5f, 0.5f));
    mover->moveUntilCollide(Vector3(2, 0, 0));
    // The front starts at 1.5 and the wall is at 3, so 1.5 - 0.02 = 1.48 of the 2 is travelled,
    // and 1.1 + 1.48 = 2.58.
    EXPECT_NEAR(mover->getPosition().x, 2.58f, 2e-3f);
    EXPECT_EQ(mover->getLastMoveTarget().getKind(), QUADRON::TestTarget::Block);
    EXPECT_EQ(mover->getLastMoveTarget().getBlockPos().x, 3);
    // Nothing further in that direction: the collider did not pass into the wall.
    mover->moveUntilCollide(Vector3(1, 0, 0));
    // At 2.6 the box would touch the wall. Only the 0.02 gap is left from the first move, so this
    // one gets a ratio near 0.
    EXPECT_LT(mover->getPosition().x, 2.6f);
    mover->moveUntilCollide(Vector3(-1, 0, 0));
    // A free move also replaces the kept target, so the wall met earlier is not reported again.
    EXPECT_EQ(mover->getLastMoveTarget().getKind(), QUADRON::TestTarget::Nothing);
}

TEST_F(ObjectMovement, UnusableDisplacementsAreRefusedAndEarlyAnswersMoveFreely)
{
    Object* mover = place(boxConfig(), Vector3(0.5f, 6.0f, 0.5f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each component is finite, but its square overflows to infinity, so a check of the single
    // components would let this vector through.
    const float largest = std::numeric_limits<float>::max();
    for (const Vector3& bad : {Vector3(nan, 0, 0), Vector3(0, std::numeric_limits<float>::infinity(), 0),
                               Vector3(largest, largest, largest)})
    {
        const SweepResult result = mover->sweep(bad, Vector3::ZERO);
        // A refused move answers as a hit at ratio 0. That keeps moveUntilCollide where it is,
        // which the exact comparison of the position below confirms; a NaN let through once would
        // stay in the position.
        EXPECT_TRUE(result.collided);
        EXPECT_EQ(result.moveRatio, 0.0f);
        mover->moveUntilCollide(bad);
    }
    EXPECT_EQ(mover->getPosition(), Vector3(0.5f, 6.0f, 0.5f));
    // A zero displacement is no refusal: it reports no hit, unlike the vectors above.
    EXPECT_FALSE(mover->sweep(Vector3::ZERO, Vector3::ZERO).collided);

    // Every check off: nothing is swept, not even the floor under it.
    floorOfBlocks(2, 4);
    auto blind = boxConfig();
    blind->checkBlockCollision = blind->checkObjectCollision = blind->checkPartCollision = false;
    blind->checkTerrainCollision = blind->checkCollisionObjectCollision = false;
    Object* ghost = place(blind, Vector3(1.5f, 6.0f, 1.5f));
    EXPECT_EQ(ghost->sweep(Vector3(0, -3, 0), Vector3::ZERO).moveRatio, 1.0f);
    // The ordinary mover makes the same move as the ghost and is stopped, which shows that the
    // ghost's full ratio comes from its checks and not from an empty path.
    EXPECT_LT(mover->sweep(Vector3(0, -3, 0), Vector3::ZERO).moveRatio, 1.0f);
    // Out of the map nothing is swept either.
    mover->setMapID(0);
    EXPECT_EQ(mover->sweep(Vector3(0, -3, 0), Vector3::ZERO).moveRatio, 1.0f);
}

TEST_F(ObjectMovement, LegacyMaskFollowsTheChecksAndHeights)
{
    Object* plainMover = place(boxConfig(), Vector3(0.5f, 5.0f, 0.5f));
    // 0xCC0 is 0x40, 0x80, 0x400 and 0x800 together. Of these, 0x40 depends on the two heights
    // passed in: from 300 it is kept when the move ends at 250 and dropped when it ends at 290.
    EXPECT_EQ(plainMover->moveTestMask(5.0f, 5.0f), 0xCC0);
    EXPECT_EQ(plainMover->moveTestMask(300.0f, 250.0f) & 0x40, 0x40);
    EXPECT_EQ(plainMover->moveTestMask(300.0f, 290.0f) & 0x40, 0);

    auto grouped = boxConfig();
    grouped->collisionGroup = 1;
    grouped->collisionMask = 2;
    grouped->checkStaticCollisionBox = true;
    Object* groupedMover = place(grouped, Vector3(2.5f, 5.0f, 0.5f));
    // Against the plain mover's 0xCC0, the bit 0x80 is gone and 0x2000 and 0x100 have come in with
    // the three settings changed above.
    EXPECT_EQ(groupedMover->moveTestMask(5.0f, 5.0f), 0x40 | 0x2000 | 0x400 | 0x800 | 0x100);

    auto* entity = place<PartIgnoringEntity>(boxConfig(), Vector3(4.5f, 5.0f, 0.5f));
    entity->setExcludeGroupsInTest(true);
    EXPECT_EQ(entity->moveTestMask(5.0f, 5.0f), 0xCC0 & ~0x400);
    entity->setExcludeGroupsInTest(false);
    EXPECT_EQ(entity->moveTestMask(5.0f, 5.0f), 0xCC0);

    // The sweep itself: a block 250 high is met on the way down from 300.
    setBlock({0, 250, 0}, SolidBlock);
    // The underside goes from 299.6 down to 249.6, past the block's top at 251, so the sweep has
    // to meet it although it starts far above.
    plainMover->setPosition(Vector3(0.5f, 300.0f, 0.5f));
    EXPECT_TRUE(plainMover->sweep(Vector3(0, -50, 0), Vector3::ZERO).collided);
}

TEST_F(ObjectMovement, NewFilteringTakesTheMoveMaskWhenGiven)
{
    configure(R"({"useNewCollisionFiltering": true})");
    defineBlocks();
    Object* mover = place(boxConfig(), Vector3(0.5f, 5.0f, 0.5f));
    // With no move mask given, the mover falls back to the filter mask its own collision object
    // has in the broadphase.
    EXPECT_EQ(mover->moveTestMask(5.0f, 5.0f), mover->getCollisionObject()->getBroadphaseHandle()->m_collisionFilterMask);
    mover->setMoveCollisionFilterMask(0x30);
    EXPECT_EQ(mover->moveTestMask(5.0f, 5.0f), 0x30);
    mover->setMoveCollisionFilterMask(0);
    // 0 is a mask in its own right and must not be mistaken for one that was not given.
    EXPECT_EQ(mover->moveTestMask(5.0f, 5.0f), 0);
    // A mask of 0 meets nothing, a floor included.
    floorOfBlocks(2, 3);
    EXPECT_FALSE(mover->sweep(Vector3(0, -3, 0), Vector3::ZERO).collided);
    mover->setMoveCollisionFilterMask(-1);
    EXPECT_TRUE(mover->sweep(Vector3(0, -3, 0), Vector3::ZERO).collided);
}

// Each case its own lane along z: a mover at x 0.5 sweeping 4 towards what stands at x 3.
TEST_F(ObjectMovement, WhatBlocksAMover)
{
    // The mover's front starts at 0.9 and would reach 4.9, while the near faces of the obstacles
    // lie between 2.5 and 3, so whatever blocks is well inside the path.
    configure(R"({"useNewCollisionFiltering": true})");
    defineBlocks();
    using Setup = std::function<Object*(float z)>;
    const auto moverOf = [this](std::shared_ptr<QUADRON::EntityConfig> config, float z,
                                QUADRON::Scene* scene = nullptr) {
        return place<ObjectTestKinds::TestEntity>(std::move(config), Vector3(0.5f, 10.5f, z), scene);
    };
    const auto plainMover = [&](float z) { return moverOf(boxConfig(), z); };
    const auto obstacle = [this](float z, std::shared_ptr<QUADRON::EntityConfig> config = boxConfig()) {
        return place<ObjectTestKinds::TestEntity>(std::move(config), Vector3(3.0f, 10.5f, z));
    };
    // Returns a setup that runs later, from the table's loop. It copies tweak, a parameter that is
    // gone by then; a reference to it would dangle.
    const auto objectAhead = [&](std::function<void(QUADRON::ObjectConfig&)> tweak) {
        return [=, this](float z) {
            auto config = boxConfig();
            tweak(*config);
            place(config, Vector3(3.0f, 10.5f, z));
            return plainMover(z);
        };
    };
    // Equal camps let each other pass only when they are not 0: 3 and 3 pass, 0 and 0 still block,
    // as do 2 and 3.
    const auto campMover = [&](std::int32_t moverCamp, std::int32_t otherCamp) {
        return [=](float z) {
            auto mine = boxConfig();
            mine->collisionCamp = moverCamp;
            auto theirs = boxConfig();
            theirs->collisionCamp = otherCamp;
            obstacle(z, theirs);
            return moverOf(mine, z);
        };
    };
    const auto partWith = [this](float z, bool useCollide, bool region) {
        PhysicsTest::TestPart* part = region ? make<RegionPart>() : make<PhysicsTest::TestPart>();
        auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
        // The body carries the part twice, as the tag on its shape and as its owner.
        tagAsPartShape(*shape, part);
        body(0.0f, btVector3(3.0f, 10.5f, z), shape, part);
        part->setUseCollide(useCollide);
    };
    const auto collisionObjectWith = [&](bool checked) {
        return [=, this](float z) {
            auto* instance = make<CollisionObject>();
            auto collider = std::make_shared<QUADRON::InstanceCollider>(instance, box(btVector3(0.5f, 0.5f, 0.5f)));
            collider->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(3.0f, 10.5f, z)));
            // The physics world is handed a bare pointer below, so the shared one kept here is
            // what holds the collider alive while the world refers to it.
            objects.push_back(collider);
            physics().addObject(collider.get(), 1, -1);
            auto config = boxConfig();
            config->checkCollisionObjectCollision = checked;
            return moverOf(config, z);
        };
    };
    const auto blockOf = [&](std::uint32_t id, bool ignored) {
        return [=, this](float z) {
            // Lanes lie at half values, so cutting z to an integer gives the cell centred on the
            // lane: 3.5 becomes cell 3, which spans 3 to 4.
            setBlock({3, 10, static_cast<int>(z)}, id);
            Object* mover = plainMover(z);
            if (ignored)
                mover->setIgnoreBlocks({7, static_cast<std::int32_t>(id)});
            return mover;
        };
    };
    struct Case
    {
        const char* name;
        Setup setup;
        bool blocks;
    };
    const Case cases[] = {
        {"a plain entity", [&](float z) { obstacle(z); return plainMover(z); }, true},
        {"a pushable object", objectAhead([](QUADRON::ObjectConfig& c) { c.pushable = true; }), false},
        {"an object without collision", objectAhead([](QUADRON::ObjectConfig& c) { c.collision = false; }), false},
        {"an entity at 0 hp", [&](float z) { obstacle(z)->curHp = 0.0f; return plainMover(z); }, false},
        {"an entity hitched to the mover",
         [&](float z) {
             // The link needs the mover's id, so it can only be set once both entities have been
             // placed.
             Entity* other = obstacle(z);
             Object* mover = plainMover(z);
             other->hitchingToId = mover->getObjID();
             return mover;
         },
         false},
        {"a rider", [&](float z) { obstacle(z)->rideOnId = 99; return plainMover(z); }, false},
        {"a mover without entity collisions",
         [&](float z) {
             obstacle(z);
             Entity* mover = moverOf(boxConfig(), z);
             // Set on the mover and not on the obstacle: switching it off on one's own side is
             // enough to pass.
             mover->prop.disableCollision = 1;
             return mover;
         },
         false},
        {"camps 3 and 3", campMover(3, 3), false},
        {"camps 0 and 0", campMover(0, 0), true},
        {"camps 2 and 3", campMover(2, 3), true},
        {"an unselectable entity", [&](float z) { obstacle(z)->setSelectable(false); return plainMover(z); }, false},
        {"a scene whose editor switch is off",
         [&](float z) {
             obstacle(z);
             QUADRON::Scene* scene = ownScene();
             scene->setEditorCanCollide(false);
             return moverOf(boxConfig(), z, scene);
         },
         false},
        {"a part that collides", [&](float z) { partWith(z, true, false); return plainMover(z); }, true},
        {"a part without useCollide", [&](float z) { partWith(z, false, false); return plainMover(z); }, false},
        {"a region part", [&](float z) { partWith(z, true, true); return plainMover(z); }, false},
        {"a collision object, checked", collisionObjectWith(true), true},
        {"a collision object, unchecked", collisionObjectWith(false), false},
        {"a solid block", blockOf(SolidBlock, false), true},
        {"an ignored block id", blockOf(SolidBlock, true), false},
        {"a block kind objects pass", blockOf(PassableBlock, false), false},
    };
    // Lanes are 3 apart and nothing reaches more than 0.5 from its lane's centre, so what earlier
    // cases left standing cannot be met by a later one.
    float z = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Object* mover = c.setup(z);
        const SweepResult result = mover->sweep(Vector3(4, 0, 0), Vector3::ZERO);
        EXPECT_EQ(result.collided, c.blocks);
        z += 3.0f;
    }
}

TEST_F(ObjectMovement, HalfHighBlockStopsWhatReachesItsHeight)
{
    // The block fills heights 1 to 1.5. The low box spans 1.05 to 1.45 and runs into it, the high
    // one 1.55 to 1.95 and passes above. The low one's front is 1.1 from the face, which gives
    // (1.1 - 0.02) / 2 = 0.54. Lowered by the offset of 0.5, the high box spans the low one's
    // heights.
    setBlock({2, 1, 0}, HalfBlock);
    Object* low = place(boxConfig(btVector3(0.4f, 0.2f, 0.4f)), Vector3(0.5f, 1.25f, 0.5f));
    Object* high = place(boxConfig(btVector3(0.4f, 0.2f, 0.4f)), Vector3(0.5f, 1.75f, 0.5f));
    EXPECT_NEAR(low->sweep(Vector3(2, 0, 0), Vector3::ZERO).moveRatio, (1.1f - 0.02f) / 2.0f, 2e-3f);
    EXPECT_FALSE(high->sweep(Vector3(2, 0, 0), Vector3::ZERO).collided);
    // The offset sweeps from a place beside the collider: lowered, the high one meets it too.
    EXPECT_TRUE(high->sweep(Vector3(2, 0, 0), Vector3(0, -0.5f, 0)).collided);
}

class ObjectQueries : public ObjectWorldFixture
{
protected:
    // Makes the three C++ functions globals in L, so the chunks given to run can call them by
    // name.
    void SetUp() override
    {
        ObjectWorldFixture::SetUp();
        lua_register(L, "collideTestClosest", &QUADRON::scriptCollideTestClosest);
        lua_register(L, "getCollisionList", &QUADRON::scriptGetCollisionList);
        lua_register(L, "setIgnoreBlocks", &QUADRON::scriptSetIgnoreBlocks);
    }

    void expose(const char* name, QUADRON::Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, name);
    }

    // A static box body of the filter group at the position.
    void bodyInGroup(int group, const btVector3& position)
    {
        // Mass 0 makes the body static in Bullet. Its mask of -1 accepts every group, so whether a
        // query meets it rests on the query's own mask.
        auto* owner = make<QUADRON::Instance>();
        auto made = QUADRON::InstanceRigidBody::create(owner, 0.0f, box(btVector3(0.5f, 0.5f, 0.5f)), btVector3(0, 0, 0));
        made->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        objects.push_back(made);
        physics().addRigidBody(made.get(), group, -1);
    }

    // Assigns the expression to a global and reads that back as a number. lua_tonumber gives 0 for
    // nil and for booleans, so a truth value has to be written as "and 1 or 0". A chunk that fails
    // is reported, but the test goes on with whatever the global held before.
    double number(const char* expression)
    {
        EXPECT_TRUE(run(std::string("result = ") + expression)) << error;
        lua_getglobal(L, "result");
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
};

TEST_F(ObjectQueries, CollideTestClosestFromScripts)
{
    Object* object = place(boxConfig(), Vector3(0.5f, 10.5f, 0.5f));
    expose("obj", object);
    // The box's front is at 0.9 and the block's face at 500, so 499.1 of the default 1000 is free,
    // a ratio of 0.4991.
    setBlock({500, 10, 0}, SolidBlock);
    // One argument: 1000 along the direction, every group.
    EXPECT_NEAR(number("collideTestClosest(obj, {x = 1, y = 0, z = 0}).ratio"), (500.0 - 0.9) / 1000.0, 1e-3);
    EXPECT_EQ(number("collideTestClosest(obj, {x = 1, y = 0, z = 0}).targetType"), QUADRON::TestTarget::Block);
    // The position is the point on the block's face, not the centre of the stopped box, which
    // would be near 499.6. A direction of length 2 does not shift it.
    EXPECT_NEAR(number("collideTestClosest(obj, {x = 2, y = 0, z = 0}).collidePos.x"), 500.0, 1e-2);
    EXPECT_NEAR(number("collideTestClosest(obj, {x = 1, y = 0, z = 0}).normalOnHitObject.x"), -1.0, 1e-3);
    bodyInGroup(0x40000, btVector3(0.5f, 10.5f, 5.0f));
    // The body's near face is at z 4.5, 3.6 from the box, which is 0.0036 of the default distance.
    EXPECT_LT(number("collideTestClosest(obj, {x = 0, y = 0, z = 1}).ratio"), 0.01);

    // A group in legacy mode: mask (1 << 12) | 0x141.
    bodyInGroup(0x1000, btVector3(0.5f, 10.5f, -5.0f));
    // Group 1 gives the bit 0x1000 and group 2 gives 0x2000, so this body is missed by the first
    // and met by the second.
    bodyInGroup(0x2000, btVector3(-5.0f, 10.5f, 0.5f));
    EXPECT_LT(number("collideTestClosest(obj, {x = 0, y = 0, z = -1}, 10, 1).ratio"), 1.0);
    EXPECT_EQ(number("collideTestClosest(obj, {x = -1, y = 0, z = 0}, 10, 1).ratio"), 1.0);
    EXPECT_LT(number("collideTestClosest(obj, {x = -1, y = 0, z = 0}, 10, 2).ratio"), 1.0);
    EXPECT_LT(number("collideTestClosest(obj, {x = 1, y = 0, z = 0}, 1000, 1).ratio"), 1.0);
    // The block is met with group 1 through the added 0x141 alone. A fifth argument takes the
    // place of that addition, so with 0 only 0x1000 is left and the block is missed.
    EXPECT_EQ(number("collideTestClosest(obj, {x = 1, y = 0, z = 0}, 1000, 1, 0).ratio"), 1.0);

    // Too short, or no number: nothing at all. A miss: the ratio 1 without hit fields.
    EXPECT_EQ(number("select('#', collideTestClosest(obj, {x = 1, y = 0, z = 0}, 0.00005))"), 0.0);
    // 0/0 is NaN in Lua. select('#') counts the returned values, so 0 means that nothing came
    // back; a returned nil would count as 1.
    EXPECT_EQ(number("select('#', collideTestClosest(obj, {x = 1, y = 0, z = 0}, 0/0))"), 0.0);
    ASSERT_TRUE(run("miss = collideTestClosest(obj, {x = 0, y = 1, z = 0}, 5)")) << error;
    EXPECT_EQ(number("miss.ratio"), 1.0);
    EXPECT_EQ(number("(miss.collidePos == nil and miss.normalOnHitObject == nil) and 1 or 0"), 1.0);

    // Beyond the limit of script queries the sweep is cut there, and logged.
    object->setPosition(Vector3(0.5f, 30.5f, 0.5f));
    // The free 2999.1 is measured against the cut length: 2999.1 / 4096 is about 0.732, where the
    // 8000 asked for would give 0.375. The object was raised to 30.5 first, so the block at x 500
    // no longer stands in the way.
    setBlock({3000, 30, 0}, SolidBlock);
    // Taken before the query, as the log may already hold such a message; exactly one more is
    // expected.
    const std::size_t logged = LogCapture::countContaining("collideTestClosest distance");
    EXPECT_NEAR(number("collideTestClosest(obj, {x = 1, y = 0, z = 0}, 8000).ratio"), (3000.0 - 0.9) / 4096.0, 1e-3);
    EXPECT_EQ(LogCapture::countContaining("collideTestClosest distance"), logged + 1);
}

TEST_F(ObjectQueries, CollideTestClosestGroupIsTheMaskUnderNewFiltering)
{
    configure(R"({"useNewCollisionFiltering": true})");
    defineBlocks();
    Object* object = place(boxConfig(), Vector3(0.5f, 10.5f, 0.5f));
    expose("obj", object);
    bodyInGroup(0x1000, btVector3(0.5f, 10.5f, -5.0f));
    EXPECT_LT(number("collideTestClosest(obj, {x = 0, y = 0, z = -1}, 10, 0x1000).ratio"), 1.0);
    // The fifth argument adds nothing to the mask in this mode: the body is in group 0x1000 and is
    // still missed.
    EXPECT_EQ(number("collideTestClosest(obj, {x = 0, y = 0, z = -1}, 10, 0x2000, 0x1000).ratio"), 1.0);
}

TEST_F(ObjectQueries, CollisionListAndEntityContacts)
{
    configure(R"({"useNewCollisionFiltering": true})");
    defineBlocks();
    floorOfBlocks(2);
    // Sunk into the floor: it touches blocks only.
    Object* object = place(boxConfig(), Vector3(0.5f, 1.3f, 0.5f));
    expose("obj", object);
    // The underside is at 0.9, 0.1 below the floor's top. Contact with blocks is listed as the
    // single id 0, however many blocks are touched.
    EXPECT_EQ(object->getCollisionList(), std::vector<std::int32_t>{0});

    Object* middle = place(boxConfig(), Vector3(10.5f, 10.5f, 0.5f));
    Entity* first = place<ObjectTestKinds::TestEntity>(boxConfig(), Vector3(10.9f, 10.5f, 0.5f));
    Entity* dead = place<ObjectTestKinds::TestEntity>(boxConfig(), Vector3(10.1f, 10.5f, 0.5f));
    Entity* second = place<ObjectTestKinds::TestEntity>(boxConfig(), Vector3(10.5f, 10.9f, 0.5f));
    place(boxConfig(), Vector3(10.5f, 10.5f, 0.9f)); // an object that is no entity
    dead->curHp = 0.0f;
    // Among objects only live entities count.
    const std::vector<std::int32_t> expected{first->getObjID(), second->getObjID()};
    // The order counts in this comparison: first stands before second, as they were placed. The
    // entity at 0 hp and the plain object overlap too, but are left out.
    EXPECT_EQ(middle->getCollisionList(), expected);
    expose("middle", middle);
    EXPECT_EQ(number("#getCollisionList(middle)"), 2.0);
    // Lua lists start at 1, so index 2 holds the second id.
    EXPECT_EQ(number("getCollisionList(middle)[2]"), second->getObjID());

    EXPECT_TRUE(middle->checkEntityCollision(first->getObjID()));
    EXPECT_FALSE(object->checkEntityCollision(first->getObjID()));
    EXPECT_FALSE(middle->checkEntityCollision(12345));
    EXPECT_FALSE(middle->checkEntityCollision(middle->getObjID())); // no entity
}

TEST_F(ObjectQueries, IgnoredBlocksFromScripts)
{
    Object* object = place(boxConfig(), Vector3(0.5f, 10.5f, 0.5f));
    expose("obj", object);
    ASSERT_TRUE(run("setIgnoreBlocks(obj, {1, 2, nil, 4})")) << error;
    // Reading ends at the first nil, so the 4 behind it is lost. An entry of the wrong type, as in
    // the next list, is only skipped, and the 6 after it is kept.
    EXPECT_EQ(object->getIgnoreBlocks(), (std::set<std::int32_t>{1, 2}));
    ASSERT_TRUE(run("setIgnoreBlocks(obj, {5, 'x', 6})")) << error;
    EXPECT_EQ(object->getIgnoreBlocks(), (std::set<std::int32_t>{5, 6}));
    // Two ids of 4 bytes each.
    EXPECT_EQ(object->getMemorySize(), 8u);
    // Passing nil for the list is accepted and empties the set.
    ASSERT_TRUE(run("setIgnoreBlocks(obj, nil)")) << error;
    EXPECT_TRUE(object->getIgnoreBlocks().empty());
}
}
}
