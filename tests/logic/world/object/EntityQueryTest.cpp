/*
 * Tests the questions and small actions around movement: jumping, being hurt, reading properties
 * as text, the ladder test and the search for a free place to drop to. The first test runs a table
 * of small checks, each on a fresh entity; the others keep their entities and vary the arguments.
 * The ladder test also depends on a global property, which its cases switch on and off.
 */
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <cmath>
#include <functional>
#include <string>

namespace EntityMovementTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using ZEPH::Vector3;

using EntityQueries = MovementWorld;

// Each case pairs configuration keys and a start position with a check that acts on the entity
// itself, since the calls and expectations differ too much for shared columns.
TEST_F(EntityQueries, JumpsHurtAndPropertiesAnswerAsTheirSettingsSay)
{
    struct Case
    {
        const char* what;
        const char* keys;
        Vector3 position;
        std::function<void(TestEntity&)> check;
    };
    const Vector3 onFloor(2.5f, 1.02f, 7.5f);
    const Case cases[] = {
        {"a swim jump needs no canJump", "canJump = false", Vector3(7.5f, 1.02f, 14.5f),
         [](TestEntity& e) {
             // The jump asks for 0.1 along x and z, yet the motion keeps its 0.3: a swim jump
             // replaces only the upward part.
             e.motion = Vector3(0.3f, 0.0f, 0.3f);
             EXPECT_TRUE(e.jump(0.1f, 0.1f));
             expectNear(e.motion, Vector3(0.3f, e.config->swimJumpSpeedFactor * e.prop.jumpSpeed, 0.3f), 1e-6f);
             EXPECT_FALSE(e.onGround);
         }},
        {"no canJump on the floor", "canJump = false", onFloor, [](TestEntity& e) { EXPECT_FALSE(e.jump(0.1f, 0.1f)); }},
        {"maxJumpSpeed 0", "maxJumpSpeed = 0", onFloor,
         [](TestEntity& e) {
             // A maximum of 0 means no maximum, so the upward speed stays 0.5. On the floor the
             // two arguments become the x and z motion.
             EXPECT_TRUE(e.jump(0.1f, 0.2f));
             expectNear(e.motion, Vector3(0.1f, 0.5f, 0.2f), 1e-6f);
         }},
        {"maxJumpSpeed below jumpSpeed", "maxJumpSpeed = 0.3", onFloor,
         [](TestEntity& e) {
             EXPECT_TRUE(e.jump(0.0f, 0.0f));
             EXPECT_FLOAT_EQ(e.motion.y, 0.3f);
         }},
        {"a dead entity", "", onFloor,
         [](TestEntity& e) {
             e.curHp = 0.0f;
             EXPECT_FALSE(e.jump(0.1f, 0.1f));
             EXPECT_EQ(e.motion, Vector3::ZERO);
         }},
        {"hurt for the configured time", "", onFloor,
         [](TestEntity& e) {
             EXPECT_FALSE(e.isHurting());
             // A negative duration stands for the configured one, 10 ticks here.
             e.doHurtInC(Vector3(0.3f, 0.1f, 0.0f), -1);
             EXPECT_EQ(e.hurtUntilTick, static_cast<std::int32_t>(e.getTickCount()) + 10);
             EXPECT_EQ(e.motion, Vector3(0.3f, 0.1f, 0.0f));
             EXPECT_TRUE(e.isHurting());
             // Added to the current tick, this duration could pass the largest 32-bit value, so
             // the end tick is expected to stop there instead of wrapping to a negative one.
             e.doHurtInC(Vector3::ZERO, 0x7FFFFFFF);
             EXPECT_EQ(e.hurtUntilTick, 0x7FFFFFFF);
         }},
        {"a car is not knocked back", "carMove = true", onFloor,
         [](TestEntity& e) {
             // The hurt time still runs for the 4 ticks; only the motion is refused.
             e.doHurtInC(Vector3(0.3f, 0.1f, 0.0f), 4);
             EXPECT_EQ(e.hurtUntilTick, static_cast<std::int32_t>(e.getTickCount()) + 4);
             EXPECT_EQ(e.motion, Vector3::ZERO);
             EXPECT_TRUE(e.isHurting());
         }},
        {"properties as text", "textHeight = 2.125, isStatic = 1", onFloor,
         [](TestEntity& e) {
             EXPECT_EQ(e.getEntityProp("moveSpeed"), "0.2");
             EXPECT_EQ(e.getEntityProp("textHeight"), "2.125");
             EXPECT_EQ(e.getEntityProp("isStatic"), "1");
             e.prop.jumpSpeed = 1.0f / 3.0f;
             // Fractions come out with six digits, and 2.125 above shows that no zeros are
             // appended.
             EXPECT_EQ(e.getEntityProp("jumpSpeed"), "0.333333");
             EXPECT_EQ(e.getEntityProp("ignoreClickPenetrate"), "0");
             EXPECT_EQ(e.getEntityProp("speed"), "");
         }},
        {"climbing to the ladder above", "climbType = 1", Vector3(1.5f, 0.5f, 16.5f),
         [](TestEntity& e) { EXPECT_EQ(e.isClimbing(), Vector3(1.5f, 1.5f, 16.5f)); }},
        {"a box that fills blocks", "", onFloor,
         [](TestEntity& e) {
             // The box is 0.04 smaller than the blocks on each axis, so 1 by 2 by 1 blocks gives
             // 0.96 by 1.96 by 0.96.
             e.fillBlock(1, 2, 1);
             const ZEPH::Box box = e.getBoundingBox();
             expectNear(box.vMax - box.vMin, Vector3(0.96f, 1.96f, 0.96f), 1e-4f);
             e.fillBlock(0, -3, 1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestEntity* entity = entityAt(c.keys, c.position);
        c.check(*entity);
        retire(entity);
    }
}

// The depth counts the cell the entity is in: from cell y 2, depth 1 looks only there, and depth 2
// reaches the ladder at y 1.
TEST_F(EntityQueries, LadderTestLooksDownToTheDepth)
{
    // Over the ladder block (1, 1, 16), one cell above it.
    TestEntity* climber = entityAt("", Vector3(1.5f, 2.02f, 16.5f));
    struct Case
    {
        bool enabled;
        std::int32_t depth;
        // The value -1 stands for no fall. The entity's cell is y 2, so a fall from 5 has come 3
        // cells, within the depth of 3, while one from 6 has come 4 and no longer finds the
        // ladder.
        std::int32_t fallStartY;
        bool onLadder;
    };
    const Case cases[] = {
        {true, 0, -1, false}, {true, 1, -1, false}, {true, 2, -1, true},       {true, 3, -1, true},
        {true, 3, 5, true},   {true, 3, 6, false},  {true, 2000000000, -1, true}, {false, 3, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " fall from " << c.fallStartY);
        ZEPH::GlobalProperty::Instance()->setBoolProperty("CheckEntityIsLadder", c.enabled);
        climber->fallStartY = c.fallStartY;
        EXPECT_EQ(climber->isOnLadder(c.depth), c.onLadder);
    }
    // The highest cell where nothing lies below within the limit.
    ZEPH::GlobalProperty::Instance()->setBoolProperty("CheckEntityIsLadder", true);
    // No ladder lies within reach from here, and the huge depth must neither overflow nor keep the
    // search running.
    climber->setPosition(Vector3(1.5f, 400.0f, 16.5f));
    climber->fallStartY = -1;
    EXPECT_FALSE(climber->isOnLadder(2000000000));
}

TEST_F(EntityQueries, DroppablePositionIsTheNearestFreeCellStep)
{
    // Installed before the searches, because the end of the test counts a logged warning.
    LogCapture::install();
    const Vector3 lift(0.0f, 1.0f, 0.0f);
    // Free where it stands: the offset position at once.
    TestEntity* free = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    EXPECT_EQ(free->seekRoundDroppablePos(lift, 3), Vector3(2.5f, 2.02f, 7.5f));

    // Inside the wall at x 5.
    TestEntity* stuck = entityAt("", Vector3(5.5f, 1.02f, 4.5f));
    // With no rings to search, or a negative number, the lifted position comes back although the
    // entity is stuck in the wall.
    EXPECT_EQ(stuck->seekRoundDroppablePos(lift, 0), Vector3(5.5f, 2.02f, 4.5f));
    EXPECT_EQ(stuck->seekRoundDroppablePos(lift, -4), Vector3(5.5f, 2.02f, 4.5f));
    const Vector3 found = stuck->seekRoundDroppablePos(lift, 2);
    // Measured from the lifted start and not from where the entity stands, so the lift itself does
    // not count as a step.
    const Vector3 step = found - Vector3(5.5f, 2.02f, 4.5f);
    EXPECT_GT(step.length(), 0.5f);
    // Two rings allow at most two cells along each axis.
    EXPECT_LE(std::fabs(step.x), 2.0f);
    EXPECT_LE(std::fabs(step.z), 2.0f);
    // The first free step of the first shell that has one: the lifted box beside the wall, or
    // above it.
    EXPECT_TRUE(step.x <= -1.0f || step.y >= 1.0f) << step.x << " " << step.y << " " << step.z;

    // A script's huge ring count is cut to the limit.
    const std::size_t warned = LogCapture::countContaining("rings asked for");
    // The count was taken just before, so earlier warnings do not matter and exactly one more is
    // expected.
    stuck->seekRoundDroppablePos(lift, 1000000);
    EXPECT_EQ(LogCapture::countContaining("rings asked for"), warned + 1);
}
}
}
