/*
 * Drives one entity at a time over the block map the fixture lays, and compares where it ends,
 * what motion it keeps and which script events it raised. The first tests call the single steps of
 * a move directly: ground, sneak, fall, ladder. Others run whole ticks through tryMove, which also
 * updates the underfoot contact and the onGround, isMoving and isFalling flags. calcMoveMotion is
 * tested apart from movement, since it only computes a motion and leaves the position alone. The
 * last test hands contact lists straight to chooseUnderfoot. Table tests share one world, so each
 * entity is retired before the next case places its own.
 */
#include "logic/world/BasePart.h"
#include "logic/world/UnderfootChoice.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace EntityMovementTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using QUADRON::Entity;
using QUADRON::TestTarget;
using ZEPH::Vector3;

using EntityMovement = MovementWorld;

// Runs single move steps from a table, each from a fresh entity with a given motion. The cases
// come in pairs that differ in one setting or one speed, so a failure points at the rule between
// them: stepHeight 0.6 climbs the 0.5 step and ends at y 1.52, while 0.4 stops at x 4.485.
TEST_F(EntityMovement, MoveVariantsStepSlideSneakLandAndClimb)
{
    // A loose physical block 0.5 high, free to be pushed, beside the walkers of row z 7.
    partAt(btVector3(5.5f, 1.25f, 7.5f), btVector3(0.5f, 0.25f, 0.5f));

    // About 0.1414 on each axis, so that the diagonal motion has the same length, 0.2, as the
    // straight ones.
    const float diagonal = 0.2f / std::sqrt(2.0f);
    const auto onGround = [](Entity& e) { e.moveOnGround(false); };
    const auto sneaking = [](Entity& e) {
        // The style is set before the call, because the sneak cases are about the ledge check that
        // belongs to this moving style.
        e.movingStyle = Entity::Sneak;
        e.moveSneaking();
    };
    const auto falling = [](Entity& e) {
        // A placed entity may count as standing, so the flag is cleared first to make this a fall
        // that can land.
        e.onGround = false;
        e.moveFalling();
    };
    struct Case
    {
        const char* name;
        const char* keys;
        Vector3 start;
        Vector3 motion;
        std::function<void(Entity&)> move;
        Vector3 position;  // where the entity ends
        // For a blocked move this shows which axes were given up: the slide keeps only z, while
        // the stop within slideAngle 50 keeps both, though the entity got no further than the
        // wall.
        Vector3 remaining; // the motion it keeps
        const char* events;
    };
    // The walkers are 0.99 wide and rest the 0.02 skin above the ground; a face 0.495 from the
    // centre stops the skin short of a wall along the motion. The walls are 0.105 ahead.
    const float slid = 0.2f * (0.105f / std::sqrt(0.5f) - 0.02f) / 0.2f * std::sqrt(0.5f);
    // slid comes to about 0.0909: 0.105 along x is 0.1485 along the 45 degree motion, less the
    // 0.02 skin is 0.1285, and its share on one axis is 0.0909. Straight-on stops end at 5 - 0.495
    // - 0.02 = 4.485. The bounce keeps sqrt(0.32), about 0.566, which equals sqrt(2 * 0.08 * 2)
    // for a gravity of 0.08 a tick and bounceHeight 2.
    const Case cases[] = {
        {"a 0.5 step is climbed with stepHeight 0.6", "stepHeight = 0.6, autoJump = false", Vector3(4.4f, 1.02f, 1.5f),
         Vector3(0.2f, 0, 0), onGround, Vector3(4.6f, 1.52f, 1.5f), Vector3(0.2f, 0, 0), ""},
        {"but not with 0.4", "stepHeight = 0.4, autoJump = false", Vector3(4.4f, 1.02f, 1.5f), Vector3(0.2f, 0, 0),
         onGround, Vector3(4.485f, 1.02f, 1.5f), Vector3(0, 0, 0), ""},
        {"a wall 45 degrees off head-on slides beyond slideAngle 30", "slideAngle = 30", Vector3(4.4f, 1.02f, 4.5f),
         Vector3(diagonal, 0, diagonal), onGround, Vector3(4.4f + slid, 1.02f, 4.5f + diagonal),
         Vector3(0, 0, diagonal), ""},
        {"but stops within slideAngle 50", "slideAngle = 50", Vector3(4.4f, 1.02f, 4.5f), Vector3(diagonal, 0, diagonal),
         onGround, Vector3(4.4f + slid, 1.02f, 4.5f + slid), Vector3(diagonal, 0, diagonal), ""},
        {"an unanchored part is stepped onto", "stepHeight = 0.6, autoJump = false", Vector3(4.4f, 1.02f, 7.5f),
         Vector3(0.2f, 0, 0), onGround, Vector3(4.6f, 1.52f, 7.5f), Vector3(0.2f, 0, 0), ""},
        {"unless disableUnanchorStep stops at it", "disableUnanchorStep = true, autoJump = false",
         Vector3(4.4f, 1.02f, 7.5f), Vector3(0.2f, 0, 0), onGround, Vector3(4.485f, 1.02f, 7.5f), Vector3(0.2f, 0, 0), ""},
        {"a sneak over a ledge is put back", "", Vector3(5.5f, 2.02f, 9.5f), Vector3(0.1f, 0, 0), sneaking,
         Vector3(5.5f, 2.02f, 9.5f), Vector3(0, 0, 0), ""},
        {"sneakCanWalkDownStair goes down onto ground", "sneakCanWalkDownStair = true", Vector3(5.5f, 2.02f, 9.5f),
         Vector3(0.1f, 0, 0), sneaking, Vector3(5.6f, 2.02f, 9.5f), Vector3(0.1f, 0, 0), ""},
        {"but not onto water", "sneakCanWalkDownStair = true", Vector3(5.5f, 2.02f, 11.5f), Vector3(0.1f, 0, 0),
         sneaking, Vector3(5.5f, 2.02f, 11.5f), Vector3(0, 0, 0), ""},
        {"a fall at -0.5 bounces off bounceHeight 2", "", Vector3(8.5f, 1.3f, 1.5f), Vector3(0, -0.5f, 0), falling,
         Vector3(8.5f, 1.02f, 1.5f), Vector3(0, std::sqrt(0.32f), 0), ""},
        {"a fall at -0.1 does not", "", Vector3(8.5f, 1.05f, 1.5f), Vector3(0, -0.1f, 0), falling,
         Vector3(8.5f, 1.02f, 1.5f), Vector3(0, 0, 0), ""},
        {"a landing faster than dropDamageStart hurts", "", Vector3(3.5f, 1.3f, 1.5f), Vector3(0, -0.5f, 0),
         [](Entity& e) {
             // The threshold of 0.3 lies below the fall speed of 0.5, so this landing counts as a
             // hard one. The event carries the speed of the fall, 0.5, and not the excess over the
             // threshold.
             e.prop.dropDamageStart = 0.3f;
             e.onGround = false;
             e.moveFalling();
             e.moveOnGround(false);
         },
         Vector3(3.5f, 1.02f, 1.5f), Vector3(0, 0, 0), "dropDamage(0.5)"},
        {"but not in water", "", Vector3(7.5f, 1.3f, 14.5f), Vector3(0, -0.5f, 0),
         [](Entity& e) {
             // Same threshold, height and speed as the landing on dry floor, so the water is what
             // this start position adds.
             e.prop.dropDamageStart = 0.3f;
             e.onGround = false;
             e.moveFalling();
         },
         Vector3(7.5f, 1.02f, 14.5f), Vector3(0, 0, 0), ""},
        {"a ladder turns the motion a quarter without climbMoveByBodyYaw", "climbMoveByBodyYaw = false",
         Vector3(1.5f, 1.02f, 16.5f), Vector3(-0.1f, -0.08f, 0),
         [](Entity& e) { EXPECT_TRUE(e.climbLadder(Vector3::ZERO)); }, Vector3(1.5f, 1.02f, 16.5f),
         Vector3(-0.08f, 0.1f, 0), ""},
        {"leaning into the water's edge jumps", "", Vector3(9.4f, 1.02f, 14.5f), Vector3::ZERO,
         [](Entity& e) { e.tryMove(Vector3(1, 0, 0), Vector3(0, 0, 1)); }, Vector3(9.4f, 1.02f, 14.5f),
         Vector3(0.2f, 0.25f, 0), ""},
    };
    // Many cases start from the same spot, so an entity left behind would stand in the way of the
    // next one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestEntity* entity = entityAt(c.keys, c.start);
        entity->motion = c.motion;
        // Throws away whatever placing the entity recorded, so that the comparison below sees the
        // events of the move alone.
        takeEvents();
        c.move(*entity);
        // The tolerance is half of the 0.02 skin, so a walker that ends touching the wall at 4.505
        // instead of 4.485 fails.
        expectNear(entity->getPosition(), c.position, 0.01f);
        expectNear(entity->motion, c.remaining, 1e-3f);
        EXPECT_EQ(takeEvents(), c.events);
        retire(entity);
    }
}

// Walks toward steps of four heights, with and without autoJump, until the walker is either
// pressed against the step's face or against the wall beyond it. The height it can climb is
// stepHeight 0.9 without jumping and jumpHeight 1.2 with it, so a step of 1.0 needs the jump and
// one of 1.5 defeats both.
TEST_F(EntityMovement, AWalkerClimbsOnlyStepsWithinItsStepOrJumpHeight)
{
    // Follows the ids 4 to 6 that the fixture has defined; an id already in use would change the
    // blocks of the map laid out in SetUp.
    constexpr std::uint32_t HighStep = 7; // 0.9 of a block
    defineKind(HighStep, "{_collisionBoxes = {{min = {x = 0, y = 0, z = 0}, max = {x = 1, y = 0.9, z = 1}}}}");
    // A lane of its own beside the laid-out map: floor over x 0..11 and z 20..39, a step over
    // x 5..8, and walls three blocks high at z 40 and at x 9. The walker comes 4 m and pushes a
    // few degrees off head-on, so that it slides along the step's face into the corner with the
    // side wall.
    for (int x = 0; x < 12; ++x)
        for (int z = 20; z < 40; ++z)
            setBlock({x, 0, z}, ObjectWorldTest::SolidBlock);
    // The walls must stay out of reach. From the highest step that can be climbed, with its top at
    // y 2, a jump of 1.2 gets to y 3.2, still below the walls' top at y 4.
    for (int y = 1; y < 4; ++y)
    {
        for (int z = 20; z < 40; ++z)
            setBlock({9, y, z}, ObjectWorldTest::SolidBlock);
        for (int x = 0; x < 12; ++x)
            setBlock({x, y, 40}, ObjectWorldTest::SolidBlock);
    }
    // Writes both cells of every column each time, so that the half block on top of the 1.5 step
    // is gone when a lower step follows. The height 1.0 matches no branch and keeps the defaults,
    // a solid block with air above.
    const auto layStep = [&](float height) {
        for (int x = 5; x < 9; ++x)
            for (int z = 20; z < 40; ++z)
            {
                std::uint32_t low = ObjectWorldTest::SolidBlock;
                std::uint32_t high = Air;
                // Comparing floats exactly works here because the heights come unchanged from the
                // same literals in the table below.
                if (height == 0.5f)
                    low = ObjectWorldTest::HalfBlock;
                else if (height == 0.9f)
                    low = HighStep;
                else if (height == 1.5f)
                    high = ObjectWorldTest::HalfBlock;
                setBlock({x, 1, z}, low);
                setBlock({x, 2, z}, high);
            }
    };
    struct Case
    {
        // Also the rise of the walker when it climbs: a 0.9 step ends at y 1.02 + 0.9 = 1.92.
        float height;
        bool autoJump;
        bool climbs;
    };
    // stepHeight 0.9; an automatic jump reaches the default jumpHeight of 1.2.
    const Case cases[] = {
        {0.5f, false, true}, {0.9f, false, true}, {1.0f, false, false}, {1.5f, false, false},
        {0.5f, true, true},  {0.9f, true, true},  {1.0f, true, true},   {1.5f, true, false},
    };
    // Three angles for each of the eight cases, 24 walks in all. The small angles meet the face
    // almost head-on, while 30 degrees adds a long slide along it toward the corner.
    for (const Case& c : cases)
    for (const float degrees : {2.0f, 10.0f, 30.0f})
    {
        SCOPED_TRACE(::testing::Message() << "step " << c.height << (c.autoJump ? " with" : " without")
                                          << " autoJump, " << degrees << " degrees off");
        // The step is laid before the walker is placed, so the walker's first look at its
        // surroundings already finds this case's blocks.
        layStep(c.height);
        TestEntity* walker = entityAt(std::string("stepHeight = 0.9, autoJump = ") + (c.autoJump ? "true" : "false"),
                                      Vector3(0.5f, 1.02f, 20.5f));
        walker->updateCollidableUnderfoot();
        // Ten seconds of pushing toward the step.
        const float turn = degrees * 3.14159265f / 180.0f;
        // The push is 0.3 long at every angle, so the cases differ in direction alone.
        const Vector3 push(0.3f * std::cos(turn), 0, 0.3f * std::sin(turn));
        for (int tick = 0; tick < 200; ++tick)
            walker->tryMove(push, Vector3(0, 0, 1));
        // It ends at most the skin short of the wall, on the step, or of the step's face below it.
        const Vector3 at = walker->getPosition();
        // The centre may end anywhere from touching, 0.495 off the wall, to the skin short of it,
        // 0.515. The expected 0.505 is the middle of that range and 0.011 covers both ends: on the
        // step, x lies between 8.485 and 8.505.
        EXPECT_NEAR(at.x, (c.climbs ? 9.0f : 5.0f) - 0.505f, 0.011f);
        EXPECT_NEAR(at.y, 1.02f + (c.climbs ? c.height : 0.0f), 0.01f);
        // Half the width short of the wall at z 40, so the slide has not pressed the walker into
        // the corner.
        EXPECT_LT(at.z, 40.0f - 0.495f);
        retire(walker);
    }
}

// Falls from several heights must all end at the same rest height, whatever speed the entity lands
// with. The longer ones reach the limit of 1.5 a tick, more than the floor block is thick.
TEST_F(EntityMovement, EveryFallSettlesTheSkinAboveTheFloor)
{
    for (const float height : {0.5f, 2.0f, 7.3f, 30.0f, 120.0f})
    {
        SCOPED_TRACE(::testing::Message() << "a fall of " << height);
        TestEntity* faller = entityAt("", Vector3(2.5f, 1.02f + height, 7.5f));
        faller->onGround = false;
        // Until it lands, then two seconds standing.
        int ticks = 0;
        // The bound of 2000 ticks ends the loop if the entity never lands; the check of onGround
        // after it then reports that.
        for (; !faller->onGround && ticks < 2000; ++ticks)
            faller->tryMove(Vector3::ZERO, Vector3::ZERO);
        // Standing ticks still run gravity against the floor, so an entity that sinks or creeps a
        // little each tick shows up after forty of them.
        for (int tick = 0; tick < 40; ++tick)
            faller->tryMove(Vector3::ZERO, Vector3::ZERO);
        EXPECT_TRUE(faller->onGround);
        // Far tighter than the 0.02 skin itself, so the rest height must be the skin above the
        // floor and not merely near it.
        EXPECT_NEAR(faller->getPosition().y, 1.02f, 1e-4f);
        retire(faller);
    }
}

// The table above checks the position and motion of this jump; here it is the state it leaves
// behind. The entity must no longer count as standing on the block it left.
TEST_F(EntityMovement, WaterEdgeJumpLeavesTheGroundAndTheUnderfoot)
{
    TestEntity* swimmer = entityAt("", Vector3(9.4f, 1.02f, 14.5f));
    // The jump at the edge belongs to swimming, so without this the checks below would say nothing
    // about it.
    ASSERT_TRUE(swimmer->isSwimming());
    swimmer->tryMove(Vector3(1, 0, 0), Vector3(0, 0, 1));
    EXPECT_FALSE(swimmer->onGround);
    EXPECT_TRUE(swimmer->isMoving);
    EXPECT_EQ(swimmer->collidableUnderfoot.target.getKind(), TestTarget::Nothing);
}

// Computes one tick's motion from the current motion, the previous wish and the new wish, without
// moving. In most cases the horizontal part is cut to a length of 0.2 while y takes gravity's
// -0.08 outside that limit.
TEST_F(EntityMovement, CalcMoveMotionFromTheWishMove)
{
    const float diagonal = 0.2f / std::sqrt(2.0f);
    struct Case
    {
        const char* name;
        const char* keys;
        Vector3 motion;
        // The wish of the tick before. The turn angle is measured against it: from (1, 0, 0) to
        // (-1, 0, 0) is 180 degrees, past the 90 the reset case sets.
        Vector3 lastWish;
        Vector3 wish;
        // Runs after the motion and the last wish are set and just before the calculation, so it
        // can override what the configuration gave.
        std::function<void(Entity&)> prepare;
        Vector3 expected;
    };
    const auto nothing = [](Entity&) {};
    // A full wish adds 0.2 along x. Against a motion of 0.2 the other way that leaves 0; on top of
    // (0.1, 0, 0.1) it gives (0.3, 0, 0.1), whose length sqrt(0.1) is then scaled down to 0.2.
    const Case cases[] = {
        {"from rest on the ground", "", Vector3::ZERO, Vector3::ZERO, Vector3(0.3f, 0, 0), nothing,
         Vector3(0.2f, -0.08f, 0)},
        {"a turn past rotateResetMotionAngle drops the motion", "enableRotateResetMotion = true",
         Vector3(0.2f, 0, 0), Vector3(1, 0, 0), Vector3(-1, 0, 0), [](Entity& e) { e.prop.rotateResetMotionAngle = 90; },
         Vector3(-0.2f, -0.08f, 0)},
        {"without the reset the turn brakes", "", Vector3(0.2f, 0, 0), Vector3(1, 0, 0), Vector3(-1, 0, 0), nothing,
         Vector3(0, -0.08f, 0)},
        {"the speed limit scales the whole motion", "", Vector3(0, 0, 0.2f), Vector3::ZERO, Vector3(1, 0, 0), nothing,
         Vector3(diagonal, -0.08f, diagonal)},
        {"limitSpeedMode 1 limits each axis", "limitSpeedMode = 1", Vector3(0, 0, 0.2f), Vector3::ZERO,
         Vector3(1, 0, 0), nothing, Vector3(0.2f, -0.08f, 0)},
        {"a hurt entity keeps its motion under gravity", "", Vector3(0.1f, 0, 0.1f), Vector3::ZERO, Vector3(1, 0, 0),
         [](Entity& e) { e.hurtUntilTick = 5; }, Vector3(0.1f, -0.08f, 0.1f)},
        {"unless enableMovementWhenHurt", "", Vector3(0.1f, 0, 0.1f), Vector3::ZERO, Vector3(1, 0, 0),
         [](Entity& e) {
             e.hurtUntilTick = 5;
             e.prop.enableMovementWhenHurt = 1;
         },
         Vector3(0.3f * 0.2f / std::sqrt(0.1f), -0.08f, 0.1f * 0.2f / std::sqrt(0.1f))},
        {"a controlled non-player accelerates by aiTickInterval and aiFixSpeedRate",
         "aiTickInterval = 2, aiFixSpeedRate = 3", Vector3::ZERO, Vector3::ZERO, Vector3(1, 0, 0),
         [](Entity& e) {
             // With control set, the acceleration of 0.05 is tripled by aiFixSpeedRate to 0.15.
             // That stays below the 0.2 limit, so the limit cannot hide a wrong rate.
             static_cast<TestEntity&>(e).control = true;
             e.prop.moveAcc = 0.05f;
         },
         Vector3(0.15f, -0.08f, 0)},
        {"without MaxYMotion nothing falls", "", Vector3::ZERO, Vector3::ZERO, Vector3::ZERO,
         [](Entity&) { ZEPH::GlobalProperty::destroy(); }, Vector3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case may destroy the global properties in its prepare step. They are made again before
        // the next entity is placed, so the order of the table does not matter.
        if (ZEPH::GlobalProperty::Instance() == nullptr)
            ZEPH::GlobalProperty::create();
        TestEntity* entity = entityAt(c.keys, Vector3(2.5f, 1, 1.5f));
        entity->motion = c.motion;
        entity->lastWishMove = c.lastWish;
        c.prepare(*entity);
        Vector3 out;
        expectNear(entity->calcMoveMotion(out, c.wish), c.expected, 1e-5f);
        // The result goes into the out argument and is returned; the entity's own motion must stay
        // as it was.
        EXPECT_EQ(entity->motion, c.motion);
        retire(entity);
    }
}

// Passes the entity's motion as the output, so each call builds on the one before, as successive
// ticks of a fall do. The position never changes, so the entity cannot land.
TEST_F(EntityMovement, FreeFallGathersGravityUpToTheAirsMaxFallSpeed)
{
    TestEntity* faller = entityAt("", Vector3(2.5f, 60, 1.5f));
    faller->onGround = false;
    std::vector<float> fall;
    for (int tick = 0; tick < 22; ++tick)
    {
        faller->calcMoveMotion(faller->motion, Vector3::ZERO);
        fall.push_back(faller->motion.y);
    }
    EXPECT_NEAR(fall[0], -0.08f, 1e-6f);
    EXPECT_NEAR(fall[1], -0.16f, 1e-6f);
    // The eighteenth tick has gathered 18 * 0.08 = 1.44. The next would make 1.52 and is cut to
    // 1.5, where the speed then stays.
    EXPECT_NEAR(fall[17], -1.44f, 1e-5f);
    EXPECT_FLOAT_EQ(fall[18], -1.5f);
    EXPECT_FLOAT_EQ(fall.back(), -1.5f);
}

TEST_F(EntityMovement, TryMoveWalksFallsAndLands)
{
    TestEntity* walker = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    walker->tryMove(Vector3(0.3f, 0, 0), Vector3(0, 0, 1));
    // The wish asks for 0.3, but the speed limit lets the walker move only 0.2.
    EXPECT_NEAR(walker->getPosition().x, 2.7f, 1e-4f);
    EXPECT_TRUE(walker->onGround);
    EXPECT_TRUE(walker->isMoving);
    EXPECT_EQ(walker->collidableUnderfoot.target.getKind(), TestTarget::Block);
    EXPECT_EQ(walker->collidableUnderfoot.target.getBlockPos().y, 0);
    // The wish is kept as it was given, not as the limit cut it, for the next tick's turn check.
    EXPECT_EQ(walker->lastWishMove, Vector3(0.3f, 0, 0));

    // Sets up a second phase with the same entity. The motion left from walking has to be cleared,
    // or it would carry into the fall and change the tick count.
    walker->setPosition(Vector3(2.5f, 3, 7.5f));
    walker->onGround = false;
    walker->motion = Vector3::ZERO;
    int ticks = 0;
    for (; ticks < 20 && !walker->onGround; ++ticks)
    {
        walker->tryMove(Vector3::ZERO, Vector3::ZERO);
        // The tick that lands ends the fall, so isFalling is only asked for while the entity is
        // still in the air.
        if (!walker->onGround)
        {
            EXPECT_TRUE(walker->isFalling);
        }
    }
    EXPECT_TRUE(walker->onGround);
    // The way down is 3 - 1.02 = 1.98. Six ticks cover 0.08 * 21 = 1.68 and seven would cover 0.08
    // * 28 = 2.24, so the seventh lands.
    EXPECT_EQ(ticks, 7); // 0.08 + 0.16 + ... passes 2 blocks in the seventh tick
    EXPECT_NEAR(walker->getPosition().y, 1.02f, 1e-3f);
}

// Pins which contact chooseUnderfoot picks and where the contact position comes from, which may be
// two different contacts. Of equally deep blocks the last one gives the target and the first one
// the position.
TEST_F(EntityMovement, EqualDepthBlocksFollowTheirOrder)
{
    // The position's y repeats the block's y, so the result tells which contact supplied it.
    // Distances are negative for penetration: -0.01 lies deeper than -0.001.
    const auto contact = [](const QUADRON::BlockPos& pos, float distance) {
        QUADRON::ContactTestResult result;
        result.target = TestTarget::ofBlock(pos);
        result.distance = distance;
        result.position = Vector3(0, float(pos.y), 0);
        return result;
    };
    struct Case
    {
        const char* name;
        std::vector<QUADRON::ContactTestResult> contacts;
        TestTarget expected;
        // Checked apart from the target. When the part comes before block (3, 1, 3), the block is
        // chosen but y is 0, from the part's contact, and not the block's 1.
        float contactY;
    };
    auto* part = make<PhysicsTest::TestPart>();
    QUADRON::ContactTestResult partContact;
    partContact.target = TestTarget::fromInstance(part);
    partContact.distance = -0.01f;
    QUADRON::ContactTestResult other;
    other.target = TestTarget::ofObject(nullptr);
    other.distance = -0.01f;
    QUADRON::ContactTestResult gone;
    // An id that no instance here has, so looking it up finds nothing.
    gone.target = TestTarget::ofInstanceId(987654321);
    gone.distance = -0.01f;
    const Case cases[] = {
        {"(0, 5, 0) then (1, 4, 0)", {contact({0, 5, 0}, -0.01f), contact({1, 4, 0}, -0.01f)},
         TestTarget::ofBlock({1, 4, 0}), 5},
        {"(1, 4, 0) then (0, 5, 0)", {contact({1, 4, 0}, -0.01f), contact({0, 5, 0}, -0.01f)},
         TestTarget::ofBlock({0, 5, 0}), 4},
        {"the deepest comes first, a shallower one is not examined",
         {contact({0, 5, 0}, -0.001f), contact({1, 4, 0}, -0.01f)}, TestTarget::ofBlock({1, 4, 0}), 4},
        {"a block beats a part", {partContact, contact({3, 1, 3}, -0.01f)}, TestTarget::ofBlock({3, 1, 3}), 0},
        {"a part beats another object", {other, partContact}, TestTarget::fromInstance(part), 0},
        {"an unknown instance falls back to the other kind", {gone}, TestTarget::ofObject(nullptr), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Hands over a copy, which keeps the table's lists in the order they were written.
        std::vector<QUADRON::ContactTestResult> contacts = c.contacts;
        const QUADRON::ContactTestResult chosen = QUADRON::chooseUnderfoot(contacts);
        EXPECT_EQ(chosen.target, c.expected);
        EXPECT_EQ(chosen.position.y, c.contactY);
    }
}
}
}
