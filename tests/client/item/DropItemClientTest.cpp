// The dropped item's own state: its tick, effects and the ways scripts reach "fixRotation".

#include "tests/client/item/ItemTestSupport.h"

#include "client/item/DropItemClient.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/world/ObjectConfigManagers.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ScriptBounds.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/world/object/ScriptMadeObjectChecks.h"
#include "tests/support/LuaEval.h"

#include <memory>
#include <vector>

namespace
{
using namespace ItemTest;
using QUADRON::DropItemClient;

// Builds one dropped item with model 3, no configuration and object id 12 in a scripted world,
// then drives it both directly from C++ and through Lua. The tests cover ticking in and out of the
// editor, rotation, effect ids, creation from a configuration index and the native memory charged
// to the script state. Script tests share the world's single Lua state, so globals set by one step
// are read by later ones in the same test.
class DropItemClientTest : public ItemWorldFixture
{
protected:
    void SetUp() override
    {
        BindingsTest::addScriptClasses();
        DropItemClient::registerClass();
        ItemWorldFixture::SetUp();
        // The writer and the item both take the world, which the base fixture's set-up has to
        // provide first.
        ASSERT_EQ(BindingsTest::registerInstanceWriter(world->getLuaState(), world.get()), "");
        item = std::make_unique<DropItemClient>(3, nullptr, world.get(), 12);
    }
    void TearDown() override
    {
        // The item was built on a raw pointer to the world, so it goes before the base fixture
        // takes the world down.
        item.reset();
        ItemWorldFixture::TearDown();
    }

    // The world's state, its scripts given the world as "world" and a configuration at index 2
    // alone.
    lua_State* scriptsWithConfigAt2()
    {
        lua_State* L = world->getLuaState();
        QUADRON::DropItemConfigManager& configs = world->getDropItemConfigManager();
        // Indices 0 and 1 are valid but hold null, which gives callers an empty entry inside the
        // range as well as indices outside it.
        configs.configs.resize(3);
        configs.configs[2] = std::make_shared<QUADRON::DropItemConfig>();
        LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
        lua_setglobal(L, "world");
        return L;
    }

    std::unique_ptr<DropItemClient> item;
};

TEST_F(DropItemClientTest, TickOutsideTheEditorMovesAndCountsShakeDown)
{
    item->shake = 5;
    // Seven ticks against a shake of 5 run past the end of the count, so a counter that did not
    // stop at zero would end below it.
    for (int i = 0; i < 7; ++i)
        item->tick();
    EXPECT_EQ(item->shake, 0);
}

TEST_F(DropItemClientTest, TickInTheEditorHoldsTheItem)
{
    world->setEditor(true);
    item->shake = 5;
    item->setPosition(ZEPH::Vector3(2.0f, 0.0f, 0.0f));
    item->tick();
    EXPECT_EQ(item->shake, 5);
    // The previous position stays where it was, so the item is drawn from there.
    expectNear(item->getInterpolatedPosition(0.0f), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    // Plain blending from 0 to 2 by a factor of 3 would overshoot to x = 6; expecting 2 pins the
    // result to the current position.
    expectNear(item->getInterpolatedPosition(3.0f), ZEPH::Vector3(2.0f, 0.0f, 0.0f));
}

TEST_F(DropItemClientTest, SetRotationFixesIt)
{
    // Starting from false proves that the flag checked below was raised by setRotation.
    ASSERT_FALSE(item->fixRotation);
    item->setRotation(30.0f, 10.0f);
    EXPECT_TRUE(item->fixRotation);
    EXPECT_FLOAT_EQ(item->getRotationYaw(), 30.0f);
}

// An effect the file does not give still uses its id up and leaves no record.
TEST_F(DropItemClientTest, FailingEffectUsesUpItsId)
{
    EXPECT_EQ(item->playEffect("missing.effect", false, 20, ZEPH::Vector3(0.0f, 0.0f, 0.0f), 0.0f), 1);
    EXPECT_EQ(item->playEffect("missing.effect", true, -1, ZEPH::Vector3(0.0f, 0.0f, 0.0f), 0.0f), 2);
    EXPECT_EQ(item->getEffects(), nullptr);
    // Ids 1 and 2 were handed out without leaving records, so removal by id and by name must both
    // accept an empty list.
    item->removeEffect(1);
    item->removeAllEffect("DropItem_12_2");
    EXPECT_EQ(item->getEffects(), nullptr);
}

TEST_F(DropItemClientTest, FixRotationByFieldPropertyAndMethods)
{
    lua_State* L = world->getLuaState();
    LUA_REGISTER::pushInstance(L, item.get());
    lua_setglobal(L, "item");
    EXPECT_EQ(TestSupport::runLua(L, "item.fixRotation = true"), "");
    EXPECT_TRUE(item->fixRotation);
    EXPECT_EQ(TestSupport::evalLua(L, "item:getFixRotation()"), "true");
    EXPECT_EQ(TestSupport::runLua(L, "item:setFixRotation(false)"), "");
    EXPECT_EQ(TestSupport::evalLua(L, "item.fixRotation"), "false");
    EXPECT_EQ(TestSupport::runLua(L, "item.shake = 4"), "");
    EXPECT_EQ(item->shake, 4);

    QUADRON::InstanceProperty* property = ClassDB::getClassProperty("DropItemClient", "fixRotation");
    ASSERT_NE(property, nullptr);
    // The property carries its value as text, yet must change the same flag that the Lua field and
    // the getter read.
    property->set(item.get(), "true");
    EXPECT_TRUE(item->getFixRotation());
    EXPECT_EQ(TestSupport::evalLua(L, "item.fixRotation"), "true");
    EXPECT_EQ(property->get(item.get()), "true");
}

TEST_F(DropItemClientTest, CreateDropItemAnswersNilWithoutAnEntry)
{
    lua_State* L = scriptsWithConfigAt2();
    // Index 1 is an empty entry, 99 lies past the three entries and -1 before them; each must give
    // nil.
    EXPECT_EQ(TestSupport::evalLua(L, "DropItemClient.CreateDropItem(3, 1, world, 40, 0)"), "nil");
    EXPECT_EQ(TestSupport::evalLua(L, "DropItemClient.CreateDropItem(3, 99, world, 40, 0)"), "nil");
    EXPECT_EQ(TestSupport::evalLua(L, "DropItemClient.CreateDropItem(3, -1, world, 40, 0)"), "nil");
    // The caller owns the item returned here, hence the unique_ptr.
    std::unique_ptr<DropItemClient> made(DropItemClient::CreateDropItem(3, 2, world.get(), 40, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getObjID(), 40);
}

// Drop items a script makes are charged to its state until the world deletes them.
TEST_F(DropItemClientTest, DropItemsAScriptMakesAreChargedToItsState)
{
    scriptsWithConfigAt2();
    WorldObjectTest::expectScriptMadeObjectsCharged(*world, "DropItemClient.CreateDropItem(3, 2, world, 100 + i, 0)",
                                                    DropItemClient::ScriptChargeBytes);
}

// The head texts a script gives drop items are charged to its state until the items go.
TEST_F(DropItemClientTest, HeadTextsAScriptGivesAreChargedToItsState)
{
    lua_State* L = world->getLuaState();
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    std::vector<std::unique_ptr<DropItemClient>> items;
    ASSERT_EQ(TestSupport::runLua(L, "kept = {} write = function(o, s) o:setShowName(s, 'HT24', {x = 0, y = 1, z = 0}) end"),
              "");
    for (lua_Integer i = 1; i <= 20; ++i)
    {
        // Object ids run from 21 to 40, clear of the fixture's own item 12.
        items.push_back(std::make_unique<DropItemClient>(3, nullptr, world.get(), static_cast<std::int32_t>(20 + i)));
        lua_getglobal(L, "kept");
        LUA_REGISTER::pushInstance(L, items.back().get());
        // This pops the instance and leaves the table on top, so the single pop after it keeps the
        // stack level on each round.
        lua_rawseti(L, -2, i);
        lua_pop(L, 1);
    }
    // Garbage left from the set-up is collected before the baseline is read; freed later, it would
    // pull the final figure below the baseline.
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    InstanceTest::expectKeptTextsCharged(L, true);
    ASSERT_EQ(TestSupport::runLua(L, "kept = nil"), "");
    // No collection is requested after this, so the charges have to come back with the items'
    // destruction.
    items.clear();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}
}
