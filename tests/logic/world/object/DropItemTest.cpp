/*
 * A dropped item is ticked by hand and its height, countdown, spread motion and attraction are
 * compared with hand-worked numbers. Items made in the map fall onto the block floor through a
 * countdown that lets a step happen on some ticks only, while items made outside a map do not
 * fall, which isolates the spread and attraction tests. The fixture's item and heights do the
 * placing and ticking, and runText runs Lua chunks against the same objects to check the script
 * side.
 */
#include "logic/world/DropItem.h"

#include "engine/script/LuaValue.h"
#include "logic/classdb/ClassDB.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/object/ObjectWorldSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace DropItemTest
{
namespace
{
using QUADRON::DropItem;
using ZEPH::Vector3;
using namespace ObjectWorldTest;

// Items of a box 0.5 on a side standing on their position, over a floor of solid blocks whose
// top is at height 1.
class DropItems : public ObjectWorldFixture
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        DropItem::registerLuaClass();
        ObjectWorldFixture::SetUp();
        floorOfBlocks(3);
    }

    // The box has half extents of 0.25 and is raised by 0.25, so its underside is at the item's
    // position: an item at y 1 rests exactly on the floor.
    static std::shared_ptr<QUADRON::DropItemConfig> itemConfig()
    {
        auto config = std::make_shared<QUADRON::DropItemConfig>();
        config->collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.25f, 0.25f, 0.25f)),
                                                   btTransform(btQuaternion::getIdentity(), btVector3(0, 0.25f, 0)));
        return config;
    }

    // In the map when inMap, else only in the world.
    DropItem* item(const Vector3& position, float dropSpeed, bool inMap = true)
    {
        // The running id keeps items apart, which the attraction test relies on when one item
        // names another as its target.
        auto* made = new DropItem(world.get(), nextId++, itemConfig());
        made->dropSpeed = dropSpeed;
        made->setPosition(position);
        if (inMap)
        {
            // Falling needs a map; without this block the item still ticks, spreads and follows
            // targets but stays at its height.
            map->joinObject(made);
            made->setScene(map->obtainScene());
        }
        placed.push_back(made);
        return made;
    }

    // The heights after each of count ticks.
    static std::vector<float> heights(DropItem& made, int count)
    {
        std::vector<float> out;
        for (int i = 0; i < count; ++i)
        {
            made.tick();
            out.push_back(made.getPosition().y);
        }
        return out;
    }

    std::string runText(const std::string& chunk)
    {
        // A chunk that fails to compile or run is reported as a test failure and answers an empty
        // string; the stack is emptied either way.
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_settop(L, 0);
            return {};
        }
        // Copied into a std::string before the stack is cleared, since Lua's pointer is good only
        // while the value is on the stack. A result without a text form, such as nil or a table,
        // becomes "nil".
        std::string answer = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "nil";
        lua_settop(L, 0);
        return answer;
    }
};

TEST_F(DropItems, FallsEverySecondTickUntilItRestsAndRestsTenTicksAtATime)
{
    DropItem* made = item(Vector3(1.5f, 5.5f, 1.5f), 2.0f);
    EXPECT_EQ(made->getBirthTick(), static_cast<std::int32_t>(world->getTickCount()));
    const std::vector<float> y = heights(*made, 6);
    // The countdown starts at 1, so the first tick just counts and steps come on ticks 2, 4 and 6:
    // 5.5, 3.5, 1.5, then the floor.
    EXPECT_FLOAT_EQ(y[0], 5.5f);
    EXPECT_FLOAT_EQ(y[1], 3.5f);
    EXPECT_FLOAT_EQ(y[2], 3.5f);
    EXPECT_FLOAT_EQ(y[3], 1.5f);
    EXPECT_FLOAT_EQ(y[4], 1.5f);
    // The last step met the floor part of the way, stopping a skin above it.
    EXPECT_NEAR(y[5], 1.0f, 0.05f);
    // The skin must lie above the floor; a value below 1 would mean that the item had sunk into
    // the block.
    EXPECT_GE(y[5], 1.0f);
    EXPECT_EQ(made->getLastMoveTarget().getKind(), QUADRON::TestTarget::Block);
    // The sixth tick still moved the item, so it counts as falling and the next check is one tick
    // of waiting away, not ten.
    EXPECT_EQ(made->getFallCheckCountdown(), 1);

    // Resting: one check finds the block, then ten ticks without a step, then the check again.
    heights(*made, 2);
    // Of the two ticks the first counts 1 down to 0 and the second checks, finds the block and
    // starts the wait of ten.
    EXPECT_EQ(made->getFallCheckCountdown(), 10);
    for (int i = 0; i < 10; ++i)
        made->tick();
    EXPECT_EQ(made->getFallCheckCountdown(), 0);
    made->tick();
    EXPECT_EQ(made->getFallCheckCountdown(), 10);

    // The block under it goes: within eleven ticks it falls again.
    setBlock({1, 0, 1}, 0);
    // The countdown stands at 10 when the block goes, so ten ticks pass unmoved and the eleventh
    // takes a step of 2, from about 1 to about -1.
    const std::vector<float> after = heights(*made, 11);
    EXPECT_LT(after.back(), 0.5f);
}

TEST_F(DropItems, AStepBlockedAtOnceWaitsTenTicks)
{
    DropItem* made = item(Vector3(0.5f, 1.0f, 0.5f), 1.0f);
    // The first tick counts down and the second tries to fall. It gets nowhere, so the wait is ten
    // ticks, unlike a step that was cut short after moving.
    heights(*made, 2);
    EXPECT_FLOAT_EQ(made->getPosition().y, 1.0f);
    EXPECT_EQ(made->getFallCheckCountdown(), 10);
}

TEST_F(DropItems, NoFallingInEditorModeOrOutsideAMap)
{
    DropItem* loose = item(Vector3(1.5f, 5.0f, 1.5f), 1.0f, false);
    heights(*loose, 4);
    EXPECT_FLOAT_EQ(loose->getPosition().y, 5.0f);
    // Outside a map the countdown does not run either; it still has its starting value after four
    // ticks.
    EXPECT_EQ(loose->getFallCheckCountdown(), 1);

    DropItem* made = item(Vector3(1.5f, 5.0f, 1.5f), 1.0f);
    world->setEditor(true);
    heights(*made, 4);
    EXPECT_FLOAT_EQ(made->getPosition().y, 5.0f);
    world->setEditor(false);
    // The same item falls once the editor mode is off: two ticks hold one step of 1, from 5 to 4.
    heights(*made, 2);
    EXPECT_FLOAT_EQ(made->getPosition().y, 4.0f);
}

TEST_F(DropItems, TheSpreadRisesThenSinksAndIsCleared)
{
    struct Case
    {
        std::int32_t ticks;
        // The y part rises for the first half of the ticks and sinks for the second: 4 ticks give
        // 1, 1, -1, -1, and the fifth tick clears the motion. With 1 tick it rises once and is
        // then cleared; with 0 the first tick clears it.
        std::vector<float> yAfterEachTick;
    } cases[] = {
        {4, {1, 1, -1, -1, 0}},
        {1, {1, 0, 0}},
        {0, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ticks);
        // No map and no drop speed, so falling cannot disturb the motion.
        DropItem* made = item(Vector3(1.5f, 5.0f, 1.5f), 0.0f, false);
        made->spreadMove(Vector3(1, 1, 0), c.ticks);
        for (const float y : c.yAfterEachTick)
        {
            made->tick();
            EXPECT_FLOAT_EQ(made->getSpreadMotion().y, y);
            // x keeps its value while y changes sign and goes to zero together with it when the
            // spread ends.
            EXPECT_FLOAT_EQ(made->getSpreadMotion().x, y == 0.0f ? 0.0f : 1.0f);
        }
    }
}

// The falling step sweeps by the spread too: a motion that is no vector would be swept and moved.
TEST_F(DropItems, AMotionThatIsNoVectorIsRefusedAndTheSpreadStays)
{
    DropItem* made = item(Vector3(1.5f, 5.0f, 1.5f), 0.0f);
    // A valid spread comes first, so a refused call can be seen to leave both the motion and the
    // tick count alone.
    made->spreadMove(Vector3(0.5f, 0, 0), 3);
    // Finite in itself, but its square overflows a float, so checking each component for being
    // finite would let these vectors through.
    const float largest = std::numeric_limits<float>::max();
    for (const Vector3& motion : {Vector3(largest, largest, largest), Vector3(0, std::nanf(""), 0),
                                  Vector3(0, 0, std::numeric_limits<float>::infinity()), Vector3(largest, 0, 0)})
    {
        made->spreadMove(motion, 9);
        EXPECT_EQ(made->getSpreadMotion(), Vector3(0.5f, 0, 0));
        EXPECT_EQ(made->getSpreadTicks(), 3);
    }
    EXPECT_EQ(LogCapture::countContaining("spreadMove refused"), 4u);

    LUA_REGISTER::LuaValue<DropItem*>::push(L, made);
    lua_setglobal(L, "item");
    // The number in place of a vector must not raise a Lua error, and the table's absent y and z
    // count as 0. The values checked below are those of the second call.
    EXPECT_EQ(runText("item:spreadMove(5, 2) item:spreadMove({x = 2}, 6) return 'ok'"), "ok");
    EXPECT_EQ(made->getSpreadMotion(), Vector3(2, 0, 0));
    EXPECT_EQ(made->getSpreadTicks(), 6);
    heights(*made, 2);
    // The spread is applied in the falling step, so two ticks move the item once: 1.5 + 2 = 3.5,
    // even with a drop speed of 0.
    EXPECT_FLOAT_EQ(made->getPosition().x, 3.5f);
}

TEST_F(DropItems, AttractionSnapsFollowsApproachesAndKeepsItsLastDirection)
{
    DropItem* near = item(Vector3(0, 10, 0), 0.0f, false);
    DropItem* target = item(Vector3(0.5f, 10, 0), 0.0f, false);
    near->setTargetId(target->getObjID());
    // The target is 0.5 away, near enough for the item to land on it in one tick.
    near->tick();
    EXPECT_EQ(near->getPosition(), target->getPosition());
    target->setPosition(Vector3(0.5f, 10, 0.75f));
    near->tick();
    EXPECT_EQ(near->getPosition(), Vector3(0.5f, 10, 0.75f));
    // An item that snapped has no direction left to go on with, unlike the one that approaches
    // below.
    EXPECT_EQ(near->getAttractDir(), Vector3::ZERO);

    DropItem* far = item(Vector3(0, 20, 0), 0.0f, false);
    DropItem* goal = item(Vector3(5, 20, 0), 0.0f, false);
    far->setTargetId(goal->getObjID());
    far->tick();
    // From 5 away the item moves 1 per tick towards the target instead of jumping to it.
    EXPECT_EQ(far->getPosition(), Vector3(1, 20, 0));
    far->tick();
    EXPECT_EQ(far->getPosition(), Vector3(2, 20, 0));
    // The target gone: the item goes on along its last direction.
    goal->setRemoved(true);
    // The direction of the earlier ticks is kept, so the item goes from x 2 to 3 without a target
    // to aim at.
    far->tick();
    EXPECT_EQ(far->getPosition(), Vector3(3, 20, 0));
    // Id 0 ends the attraction together with the kept direction.
    far->setTargetId(0);
    far->tick();
    EXPECT_EQ(far->getPosition(), Vector3(3, 20, 0));

    DropItem* lost = item(Vector3(0, 30, 0), 0.0f, false);
    // This id is meant to find no object. No earlier tick gave the item a direction, so it stays
    // where it is.
    lost->setTargetId(999);
    heights(*lost, 3);
    EXPECT_EQ(lost->getPosition(), Vector3(0, 30, 0));
}

TEST_F(DropItems, ScriptClassWithTheNamesOfObject)
{
    DropItem* made = item(Vector3(0, 10, 0), 0.0f, false);
    EXPECT_EQ(ClassDB::getScriptName("DropItem"), "DropItem");
    // The class has a script name but cannot be created by it; scripts get items that C++ has
    // made.
    EXPECT_EQ(QUADRON::Instance::createInstance("DropItem"), nullptr);
    EXPECT_TRUE(made->isA("DropItem"));
    EXPECT_TRUE(made->isA("Object"));
    EXPECT_TRUE(made->isA("MovableNode"));
    EXPECT_TRUE(made->isKindOf(QUADRON::Object::staticTypeName()));
    LUA_REGISTER::LuaValue<DropItem*>::push(L, made);
    lua_setglobal(L, "item");
    EXPECT_EQ(runText("return table.concat(item:getARGBStrength(), ',')"), "1.0,1.0,1.0,1.0");
    EXPECT_EQ(runText("item:setARGBStrength(0.5, 1, 0, 0) local s = item:getARGBStrength() "
                      "return #s .. ':' .. table.concat(s, ',')"),
              "4:0.5,1.0,0.0,0.0");
    EXPECT_EQ(runText("return item.TypeName"), "DropItem");
    // 4294967299 is 2^32 + 3, and the 32-bit field keeps the low bits, which are 3.
    EXPECT_EQ(runText("item.dropSpeed = 0.25 item.attractedLv = 4294967299 "
                      "return item.dropSpeed .. ' ' .. item.attractedLv"),
              "0.25 3");
    // Read again from C++, to show that the script wrote the object's own fields and not values
    // kept in Lua.
    EXPECT_FLOAT_EQ(made->dropSpeed, 0.25f);
    EXPECT_EQ(made->attractedLv, 3);
    EXPECT_EQ(runText("item:setTargetId(7) item:setIntProperty('n', 5) return item:getIntProperty('n')"), "5");
    EXPECT_EQ(made->getTargetId(), 7);
}
}
}
