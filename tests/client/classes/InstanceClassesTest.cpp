/*
 * Checks that the client twins, classes that stand in for logic classes, are registered behind
 * their parents, are made when a logic name is created, and answer to Lua. The registry of classes
 * belongs to the process and keeps the first registration's order, so where a case runs and what
 * it registers decides what it can prove. The script cases share a fixture that puts a player, an
 * entity and a folder into a world's Lua state as globals; they evaluate Lua expressions to text
 * and compare that, or the C++ members behind it, with the expected value. The remaining cases
 * follow a notification through parent and twin, and a frame's tick into an effect node.
 */
#include "client/classes/InstanceClasses.h"
#include "client/scene/NodeRenderTicks.h"
#include "client/entity/EntityClient.h"
#include "client/twin/ClientTwin.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaValue.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/nodes/EffectNode.h"
#include "logic/nodes/Folder.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/nodes/IdleEffects.h"
#include "tests/support/LuaEval.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using QUADRON::EntityClient;
using QUADRON::EntityClientMainPlayer;

// First in the binary, before anything else registers the client classes.
TEST(InstanceClasses, RegisteringTheMainPlayerAloneRegistersTheClientEntityBeforeIt)
{
    // Only the derived class is registered by hand. EntityClient can then stand in the order only
    // because the player's registration pulled it in; after a full registration these checks would
    // hold without proving that.
    EntityClientMainPlayer::registerClass();
    const auto order = INSTANCE_BINDER::getClassOrder();
    ASSERT_EQ(order.count("EntityClient"), 1u);
    ASSERT_EQ(order.count("EntityClientMainPlayer"), 1u);
    EXPECT_LT(order.at("Entity"), order.at("EntityClient"));
    EXPECT_LT(order.at("EntityClient"), order.at("EntityClientMainPlayer"));
}

TEST(InstanceClasses, TheClassDatabaseHoldsTheTwinsUnderTheirParentsAndASecondCallAddsNothing)
{
    QUADRON::registerInstanceClasses();
    // Counted after the first call, so the comparison holds whether or not an earlier case had
    // already registered the classes.
    const std::size_t entries = LUA_REGISTER::AutoRunner::getList().size();
    QUADRON::registerInstanceClasses();
    EXPECT_EQ(LUA_REGISTER::AutoRunner::getList().size(), entries);

    const ClassDB::ClassInfo* entity = ClassDB::getClassInfo("Entity");
    const ClassDB::ClassInfo* client = ClassDB::getClassInfo("EntityClient");
    const ClassDB::ClassInfo* player = ClassDB::getClassInfo("EntityClientMainPlayer");
    ASSERT_NE(client, nullptr);
    ASSERT_NE(player, nullptr);
    // Parents are compared by address: a child must link to the very record that a lookup of the
    // parent's name returns.
    EXPECT_EQ(client->parent, entity);
    EXPECT_EQ(player->parent, client);
    // This class keeps its own name in scripts, whereas the twins checked by expectMadeAsTwin
    // carry the name of their logic class.
    EXPECT_EQ(player->scriptName, "EntityClientMainPlayer");
    // Neither is made by class name.
    EXPECT_EQ(INSTANCE_BINDER::findCreator("EntityClient"), nullptr);
    EXPECT_EQ(INSTANCE_BINDER::findCreator("EntityClientMainPlayer"), nullptr);
}

// The logic name makes the twin, which answers to the logic name.
void expectMadeAsTwin(const char* logic, const char* twin)
{
    SCOPED_TRACE(logic);
    // The lookup goes from twin to logic name: "ModelClient" gives "Model".
    EXPECT_EQ(ClassDB::getScriptName(twin), logic);
    QUADRON::Instance* made = QUADRON::Instance::createInstance(logic);
    // A fatal failure returns from this helper only, so the caller's loop still goes on to its
    // next pair.
    ASSERT_NE(made, nullptr);
    // The object's own type name is the twin's, while isA below must accept the logic name as
    // well.
    EXPECT_EQ(made->getTypeName().str(), twin);
    EXPECT_TRUE(made->isA(logic));
    made->markRemoved();
    delete made;
}

TEST(InstanceClasses, TheBodilessPartKindsAreMadeAsTheirTwinsInTheirPlaceInTheOrder)
{
    QUADRON::registerInstanceClasses();
    const auto order = INSTANCE_BINDER::getClassOrder();
    EXPECT_LT(order.at("EntityClientMainPlayer"), order.at("EffectPartClient"));
    EXPECT_LT(order.at("EffectPartClient"), order.at("ModelClient"));
    EXPECT_LT(order.at("ModelClient"), order.at("RegionPartClient"));
    // Spelling out std::pair makes the literals decay to const char*, so names of different
    // lengths still give one element type for the loop to run over.
    for (const auto& [logic, twin] : {std::pair{"Model", "ModelClient"}, std::pair{"RegionPart", "RegionPartClient"},
                                      std::pair{"EffectPart", "EffectPartClient"}})
        expectMadeAsTwin(logic, twin);
}

// Ends the process: 0 when the client's registration put the twins in their order.
[[noreturn]] void registerAndExitByTheTwinsOrder()
{
    QUADRON::registerInstanceClasses();
    const auto order = INSTANCE_BINDER::getClassOrder();
    // The wanted order from first to last. Only the relative order counts, so other classes may
    // stand between two of these.
    const char* const inOrder[] = {"RegionPartClient", "ConstraintPivotClient", "FixedConstraintClient", "ForceClient",
                                   "HingeConstraintClient", "RodConstraintClient", "RopeConstraintClient",
                                   "SliderConstraintClient", "SpringConstraintClient", "TorqueClient",
                                   "MountPointClient", "VehicleControlClient", "LightClient"};
    // Starts at 1 because each name is compared with the one before it: 13 names make 12
    // comparisons, and together they fix the whole sequence.
    for (std::size_t i = 1; i < std::size(inOrder); ++i)
        EXPECT_LT(order.at(inOrder[i - 1]), order.at(inOrder[i])) << inOrder[i - 1] << " before " << inOrder[i];
    // The test framework prints failures through stdout. Flushing first gets the text out before
    // the process ends, however exitChild ends it.
    std::fflush(stdout);
    ::TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(InstanceClasses, TheDebugGraphAndSeatTwinsAreMadeUnderTheLogicNamesInTheirPlaceInTheOrder)
{
    // A class takes its place at its first registration, and another folder's test registers the
    // light alone: the order is read in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed EXPECT in the child isn't counted in this process, so the verdict travels as the
    // exit code: 1 if some pair was out of order.
    EXPECT_EXIT(registerAndExitByTheTwinsOrder(), ::testing::ExitedWithCode(0), "");

    // Only the parent process gets this far, since the child ends inside the statement above. From
    // here on the case checks creation and no longer looks at the order.
    QUADRON::registerInstanceClasses();
    const std::pair<const char*, const char*> twins[] = {
        {"ConstraintPivot", "ConstraintPivotClient"}, {"FixedConstraint", "FixedConstraintClient"},
        {"HingeConstraint", "HingeConstraintClient"}, {"SliderConstraint", "SliderConstraintClient"},
        {"RodConstraint", "RodConstraintClient"},     {"RopeConstraint", "RopeConstraintClient"},
        {"SpringConstraint", "SpringConstraintClient"}, {"Force", "ForceClient"},
        {"Torque", "TorqueClient"},                   {"MountPoint", "MountPointClient"},
        {"VehicleControl", "VehicleControlClient"},
    };
    for (const auto& [logic, twin] : twins)
        expectMadeAsTwin(logic, twin);
}

// A twin bound creatable that cannot be made without arguments.
class Lantern : public QUADRON::Instance
{
public:
    // Declaring this constructor suppresses the implicit default one, which leaves registerTwin
    // nothing to build a creator from.
    explicit Lantern(int /*wick*/) {}
    static const ZEPH::StringName& staticTypeName()
    {
        static const ZEPH::StringName s_name("Lantern");
        return s_name;
    }
    static void registerClass()
    {
        static bool s_registered = false;
        if (s_registered)
            return;
        // Set before registerTwin runs, so a call that came back here during registration would
        // return at once.
        s_registered = true;
        // The script name differs from the type name "Lantern", so the case below can tell which
        // of the two the warning uses.
        QUADRON::ClientTwin::registerTwin<Lantern, QUADRON::Instance>(&QUADRON::Instance::registerClass, "LanternLua",
                                                                      true, {});
    }
};

TEST(InstanceClasses, ACreatableTwinWithoutCreatorWarnsOnceWithItsScriptName)
{
    // The capture has to be in place before the first registration, because the warning is given
    // just that once.
    LogCapture::install();
    // The second call returns at the class's own flag; without the flag the count below could come
    // to 2.
    Lantern::registerClass();
    Lantern::registerClass();
    // The class registers once a process: a repeated run of the case sees the first's warning.
    EXPECT_EQ(LogCapture::countContainingInProcess(
                  "Instance class 'LanternLua' is bound with creatable(true) but it's not constructible"),
              1u);
    EXPECT_EQ(INSTANCE_BINDER::findCreator("LanternLua"), nullptr);
}

// Gives each case a fresh world with its Lua state, and three instances under the globals
// "player", "entity" and "folder". The folder belongs to no world and has the wrong class for the
// entity methods, which makes it the bad receiver in the error and cast cases.
class InstanceClassScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        QUADRON::registerInstanceClasses();
        BindingsTest::addScriptClasses();
        world = std::make_unique<QUADRON::World>();
        L = world->getLuaState();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
        ASSERT_EQ(luaL_dostring(L, "function release_game() end"), LUA_OK);
        config = std::make_shared<QUADRON::EntityConfig>();
        // The colour reported while an entity has none of its own: m_showHpColor starts at -1 and
        // getShowHpColor then answers 9.
        config->hpBarColor = 9;
        player = new EntityClientMainPlayer(config, world.get(), 5);
        entity = new EntityClient(config, world.get(), 6);
        folder = new QUADRON::Folder();
        setGlobal("player", player);
        setGlobal("entity", entity);
        setGlobal("folder", folder);
    }
    void TearDown() override
    {
        // The folder is deleted by hand, while the two entities are taken out through the world.
        // The world goes last, as removeObject is called on it and L was obtained from it.
        folder->markRemoved();
        delete folder;
        world->removeObject(player);
        world->removeObject(entity);
        world.reset();
    }

    // lua_setglobal pops what pushInstance pushed, so the stack is as high afterwards as before.
    void setGlobal(const char* name, QUADRON::Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, name);
    }
    // Takes an expression and gives its value as text. Statements therefore have to be wrapped in
    // a function that is called on the spot, as several cases do.
    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }

    std::unique_ptr<QUADRON::World> world;
    lua_State* L = nullptr;
    std::shared_ptr<QUADRON::EntityConfig> config;
    EntityClientMainPlayer* player = nullptr;
    EntityClient* entity = nullptr;
    QUADRON::Folder* folder = nullptr;
};

TEST_F(InstanceClassScripts, TheMainPlayersScriptClassFindsEntityClientMethodsThroughItsParent)
{
    // rawget bypasses metatables and shows only what the class table itself holds: here the
    // parent's name, as a string.
    EXPECT_EQ(eval("rawget(EntityClientMainPlayer, '__parent0')"), "EntityClient");
    EXPECT_EQ(eval("rawget(EntityClient, '__parent0')"), "Entity");
    // Absent from the player's own table, yet the method call on the next line works, so it must
    // have been found through the parent.
    EXPECT_EQ(eval("rawget(EntityClientMainPlayer, 'getShowHpColor')"), "nil");
    EXPECT_EQ(eval("player:getShowHpColor()"), "9");
    // Once set, the entity's own colour wins over the configured 9.
    EXPECT_EQ(eval("(function() player:setShowHpColor(4) return player:getShowHpColor() end)()"), "4");
    EXPECT_EQ(player->m_showHpColor, 4);
    EXPECT_EQ(eval("player:updateUpperAction('wave', 0, false, 0)"), "0");
    EXPECT_EQ(eval("player:getUpperAction()"), "idle");
}

TEST_F(InstanceClassScripts, TheMainPlayerTakesANumberForTheSmoothingFlagAndTellsItsJumpHeight)
{
    // Without smoothing the render yaw starts at the new yaw, so m_renderYawStart is 10 before the
    // script calls.
    player->setRotationYaw(10.0f, false);
    EXPECT_EQ(eval("player:setRotationYaw(50, 1) == nil"), "true");
    EXPECT_FLOAT_EQ(player->getRotationYaw(), 50.0f);
    // Kept: the smoothing still starts from the earlier yaw.
    EXPECT_FLOAT_EQ(player->m_renderYawStart, 10.0f);
    // In Lua the number 0 counts as true. Read as a plain Lua boolean it would switch smoothing on
    // and leave the start at 10; the jump to 60 shows that 0 is taken as false.
    EXPECT_EQ(eval("player:setRotationYaw(60, 0) == nil"), "true");
    EXPECT_FLOAT_EQ(player->m_renderYawStart, 60.0f);
    // The value on a player that hasn't jumped yet. The method sits on the player's class alone,
    // as the next check shows.
    EXPECT_EQ(eval("player:getLastJumpHeight()"), "-1");
    EXPECT_EQ(eval("rawget(EntityClient, 'getLastJumpHeight')"), "nil");
}

TEST_F(InstanceClassScripts, ScriptsCreateEntitiesOfTheWorldsConfigurations)
{
    auto& configs = world->getEntityConfigManager().configs;
    // Slot 0 stays empty and slot 1 gets the configuration. Id 0 thus finds an empty slot and id 2
    // lies past the end, and both give nil; id 1 gives an entity with the configured colour 9.
    configs.resize(2);
    configs[1] = config;
    LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
    lua_setglobal(L, "theWorld");
    EXPECT_EQ(eval("EntityClient.CreateEntity(0, theWorld, 0, '')"), "nil");
    EXPECT_EQ(eval("EntityClient.CreateEntity(2, theWorld, 0, '')"), "nil");
    EXPECT_EQ(eval("EntityClient.CreateEntity(1, theWorld, 0, 'x.actor'):getShowHpColor()"), "9");
    // The player and the entity from SetUp plus the one made here; the two refused calls added
    // nothing.
    EXPECT_EQ(world->getAllEntity().size(), 3u);
}

TEST_F(InstanceClassScripts, AWrongReceiverRaisesAnErrorNamingTheMethodAndNeverCallsIt)
{
    entity->m_showHpColor = 2;
    // Called with a dot, so the receiver is an ordinary argument: once nil, once an instance of
    // another class.
    for (const char* call : {"EntityClient.setShowHpColor(nil, 7)", "EntityClient.setShowHpColor(folder, 7)"})
    {
        // A failed load skips the call. The || folds both status codes into false or true, and
        // false equals LUA_OK, which is 0.
        SCOPED_TRACE(call);
        // A chunk name of its own, so that only the error itself can name the method.
        const bool ran = (luaL_loadbuffer(L, call, std::strlen(call), "=receiver") || lua_pcall(L, 0, 0, 0)) == LUA_OK;
        const std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        // Clears the message, so that index -1 in the next round can only be that round's own
        // result.
        lua_settop(L, 0);
        EXPECT_FALSE(ran);
        EXPECT_NE(message.find("EntityClient.setShowHpColor: the receiver is no EntityClient"), std::string::npos) << message;
    }
    // Had the setter run on either object, its colour would now be 7 instead of the 2 set above or
    // the untouched -1.
    EXPECT_EQ(entity->m_showHpColor, 2);
    EXPECT_EQ(player->m_showHpColor, -1);
}

TEST_F(InstanceClassScripts, AMainPlayerIsEveryClassOfItsChainByKeyAndByName)
{
    struct Case
    {
        const char* name;
        bool player;
        bool entity;
    };
    // The first row tells the two objects apart: an entity is no main player, though a main player
    // is an entity. "PartClient" lies outside both chains.
    const Case cases[] = {
        {"EntityClientMainPlayer", true, false}, {"EntityClient", true, true}, {"Entity", true, true},
        {"Object", true, true}, {"MovableNode", true, true}, {"Instance", true, true},
        {"PartClient", false, false}, {"", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(player->isA(ZEPH::String(c.name)), c.player);
        EXPECT_EQ(player->isKindOf(ZEPH::StringName(c.name)), c.player);
        EXPECT_EQ(entity->isA(ZEPH::String(c.name)), c.entity);
        EXPECT_EQ(entity->isKindOf(ZEPH::StringName(c.name)), c.entity);
    }
    EXPECT_EQ(player->getTypeName().str(), "EntityClientMainPlayer");
    EXPECT_EQ(entity->getTypeName().str(), "EntityClient");
    // A cast towards the parent keeps the address; a cast to a class the object doesn't have, or
    // of a null pointer, gives null.
    EXPECT_EQ(QUADRON::ClientTwin::castFrom<EntityClient>(player), player);
    EXPECT_EQ(QUADRON::ClientTwin::castFrom<EntityClientMainPlayer>(entity), nullptr);
    EXPECT_EQ(QUADRON::ClientTwin::castFrom<EntityClient>(folder), nullptr);
    EXPECT_EQ(QUADRON::ClientTwin::castFrom<EntityClient>(nullptr), nullptr);
}
}

namespace
{
// A parent whose handler records, and a twin over it that records its own.
class Lamp : public QUADRON::Instance
{
public:
    void notification(std::int32_t code, bool reversed) override
    {
        // The base handler runs first, then the entry is written to the list that the twin writes
        // to as well, so one sequence shows who came first.
        Instance::notification(code, reversed);
        heard.push_back("parent " + std::to_string(code));
    }
    std::vector<std::string> heard;
};

class LampTwin : public Lamp
{
public:
    void notification(std::int32_t code, bool reversed) override
    {
        // notifyInOrder makes both calls, Lamp's notification and the twin's own handler, and
        // picks their order from the flag. Calling the parent here as well would record it twice.
        QUADRON::ClientTwin::notifyInOrder<Lamp>(*this, code, reversed, &LampTwin::handleNotification);
    }

private:
    void handleNotification(std::int32_t code) { heard.push_back("own " + std::to_string(code)); }
};

TEST(InstanceClasses, ATwinHearsANotificationAfterItsParentOrFirstWhenReversed)
{
    LampTwin lamp;
    lamp.notification(7, false);
    lamp.notification(8, true);
    EXPECT_EQ(lamp.heard, (std::vector<std::string>{"parent 7", "own 7", "own 8", "parent 8"}));
    lamp.markRemoved();
}
}

namespace
{
TEST_F(InstanceClassScripts, ScriptsReadAndSetTheEntitysRenderTransform)
{
    entity->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(eval("entity:isOnRide()"), "false");
    // Floats arrive as "45.0" and whole numbers as "9", so the text also pins down the kind of
    // number a script receives.
    EXPECT_EQ(eval("(function() entity:setBodyYaw(45, false) return entity:getBodyYaw() end)()"), "45.0");
    EXPECT_EQ(eval("entity:getRenderPosition(0.5).y"), "2.0");
    // Compared with the feet's height of 2 only, so the case doesn't depend on the exact eye
    // height.
    EXPECT_EQ(eval("entity:getRenderEyePos(0.5).y > 2"), "true");
    // The wrapped function returns 0 of its own, so this only shows that the call raised no error;
    // its effect is read from the member below.
    EXPECT_EQ(eval("(function() entity:setRideOnRenderPosQueueSize(3) return 0 end)()"), "0");
    EXPECT_EQ(entity->m_rideOnRenderPosQueueSize, 3);
    EXPECT_EQ(eval("(function() entity:resetPrevPosition() return 0 end)()"), "0");
    // The reset copies the current position into the previous one, hence the z of 3 set at the
    // start.
    EXPECT_FLOAT_EQ(entity->m_prevPosition.z, 3.0f);
    EXPECT_EQ(eval("type(entity:getActorRotateQ(0))"), "table");
}
}

namespace
{
// Effects that count the frames they are advanced by.
class CountingEffects : public NodesTest::IdleEffects
{
public:
    void update(ZEPH::EffectSystem*, std::int32_t milliseconds) override { advanced.push_back(milliseconds); }

    std::vector<std::int32_t> advanced;
};

TEST(InstanceClasses, TheFrameRunsTheEffectNodesRenderTick)
{
    QUADRON::registerInstanceClasses();
    CountingEffects effects;
    // The installed pointer refers to a local object, so it's taken out again before the case
    // ends.
    QUADRON::EffectNodeEffects::install(&effects);
    {
        // The inner block destroys the node while the effects are still installed.
        QUADRON::EffectNode node;
        ASSERT_TRUE(node.load("fire.effect"));
        node.start();
        QUADRON::NodeRenderTicks::runAll(0.0166f);
        node.markRemoved();
    }
    QUADRON::EffectNodeEffects::install(nullptr);
    // 0.0166 seconds are 16.6 milliseconds, handed on cut to 16 and not rounded to 17. The single
    // entry also shows that the node was ticked once.
    EXPECT_EQ(effects.advanced, (std::vector<std::int32_t>{16}));
}
}
