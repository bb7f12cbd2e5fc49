#include "engine/script/LuaEngine.h"
#include "engine/script/LuaValue.h"
#include "logic/instance/Instance.h"
#include "logic/world/World.h"
#include "support/InstanceWriterSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

using QUADRON::Instance;

namespace
{
// probe(x): the runtime id of the instance argument, or "null".
int probeInstance(lua_State* L)
{
    Instance* instance = LUA_REGISTER::checkInstance(L, 1);
    if (instance == nullptr)
        lua_pushliteral(L, "null");
    else
        lua_pushinteger(L, static_cast<lua_Integer>(instance->getRuntimeID()));
    return 1;
}

// Runs a chunk in L: its error text, or "" when it ran.
std::string runIn(lua_State* L, const char* chunk)
{
    if (luaL_dostring(L, chunk) == LUA_OK)
        return "";
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
}

// The instance's script object in L as the global name.
void publishIn(lua_State* L, const char* name, Instance* instance)
{
    LUA_REGISTER::pushInstance(L, instance);
    lua_setglobal(L, name);
}

// The text with every "ID" replaced by the runtime id.
std::string withId(std::string text, const std::string& id)
{
    for (std::size_t at; (at = text.find("ID")) != std::string::npos;)
        text.replace(at, 2, id);
    return text;
}

// Counts the script exception reports of a state in its global "reports" (the traceback
// handler's own notice comes with the tag "xpcall").
void countReports(lua_State* L)
{
    ASSERT_EQ(runIn(L, "reports = 0 function on_error(tag) if tag == 'perror' then reports = reports + 1 end end"), "");
}

// A world whose scripts registered the test writer.
class InstanceReference : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        BindingsTest::addScriptClasses();
        world = std::make_unique<QUADRON::World>("g1");
        L = world->getLuaState();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
        LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
        lua_setglobal(L, "world");
        lua_register(L, "probe", &probeInstance);
        countReports(L);
        instance = std::make_unique<Instance>();
        instance->setName("first");
        id = std::to_string(instance->getRuntimeID());
    }

    void TearDown() override
    {
        instance->markRemoved();
        instance.reset();
        world.reset();
    }

    std::string run(const std::string& chunk) { return runIn(L, chunk.c_str()); }

    std::string eval(const std::string& expression)
    {
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != LUA_OK)
        {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    std::unique_ptr<QUADRON::World> world;
    lua_State* L = nullptr;
    std::unique_ptr<Instance> instance;
    std::string id;
};

TEST_F(InstanceReference, ArgumentsReadByRuntimeId)
{
    const std::string key = "InstanceWriter.idKey";
    const struct
    {
        std::string expression;
        std::string expected; // the result, or a part of the error text
    } cases[] = {
        {"probe({[" + key + "] = " + id + "})", id},
        {"probe(nil)", "null"},
        {"probe()", "null"},
        {"probe(5)", "bad argument #1 to 'probe' (table expected, got number)"},
        {"probe({[" + key + "] = 0})", "RuntimeId = 0"},
        {"probe({[" + key + "] = -3})", "RuntimeId = -3"},
        {"probe({})", "number expected, got nil"},
        {"probe({[" + key + "] = 'x'})", "number expected, got string"},
        {"probe({[" + key + "] = 999999999})", "Instance[RuntimeId:999999999] not found"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_NE(eval(c.expression).find(c.expected), std::string::npos) << eval(c.expression);
    }
    instance->markRemoved();
    EXPECT_NE(eval("probe({[" + key + "] = " + id + "})").find("Instance[RuntimeId:" + id + "] not found"),
              std::string::npos);
}

TEST_F(InstanceReference, TheTestWriterGivesOneObjectPerInstanceThatReachesItsClass)
{
    publishIn(L, "a", instance.get());
    publishIn(L, "b", instance.get());
    EXPECT_EQ(eval("rawequal(a, b)"), "true");
    EXPECT_EQ(eval("probe(a)"), id);
    // Methods of the class and of its parent, a class variable, and a field of the script's own.
    EXPECT_EQ(eval("a:getName()"), "first");
    EXPECT_EQ(run("a:setProperty('name', 'renamed')"), "");
    EXPECT_EQ(instance->getName(), "renamed");
    EXPECT_EQ(eval("a.TypeName"), "Instance");
    EXPECT_EQ(run("a.note = 'mine'"), "");
    EXPECT_EQ(eval("b.note"), "mine");
    // Nil where an instance may be given reaches the operation as null.
    EXPECT_EQ(eval("a:isAncestorOf(nil)"), "false");
    EXPECT_EQ(eval("reports"), "0");
}

TEST_F(InstanceReference, TheWriterAndTheProgramReadTheKeyTakenAtRegistration)
{
    // A change of the field alone moves neither side; registering again moves both, with
    // objects made afresh under the new key.
    const struct
    {
        const char* change;
        const char* key; // the objects' key afterwards
    } stages[] = {
        {"InstanceWriter.idKey = 'changed'", "__runtimeId"},
        {"InstanceWriter.register(world)", "changed"},
        {"InstanceWriter.idKey = 'again'", "changed"},
    };
    for (const auto& stage : stages)
    {
        SCOPED_TRACE(stage.change);
        ASSERT_EQ(run(stage.change), "");
        publishIn(L, "object", instance.get());
        EXPECT_EQ(eval("probe(object)"), id);
        EXPECT_EQ(eval("object"), "Instance[" + id + "]");
        EXPECT_EQ(eval(std::string("rawget(object, '") + stage.key + "')"), id);
    }
    EXPECT_EQ(eval("rawget(object, '__runtimeId')"), "nil");
    EXPECT_EQ(eval("reports"), "0");
}

TEST_F(InstanceReference, AccessorCallersCheckTheirAccessor)
{
    publishIn(L, "a", instance.get());
    EXPECT_EQ(eval("InstanceWriter.var_get(a, rawget(Instance, 'TypeName'))"), "Instance");
    EXPECT_NE(eval("InstanceWriter.var_get(a, 7)").find("bad argument #2 to 'var_get' (accessor expected, got number)"),
              std::string::npos);
    EXPECT_NE(eval("InstanceWriter.var_set(a, {}, 1)").find("accessor expected, got table"), std::string::npos);
}

TEST_F(InstanceReference, ARaisingWriterGivesNilAndOneReportPerPush)
{
    // Also where the writer registers its objects table: nothing found there, so it is called.
    for (const char* objects : {"nil", "{}"})
    {
        SCOPED_TRACE(objects);
        ASSERT_EQ(run(std::string("reports = 0 world:regInstanceWriter({idKey = 'id', __objects = ") + objects +
                      ", writer = function() error('no object') end})"),
                  "");
        const std::size_t logged = LogCapture::countContaining("no object");
        for (int push = 1; push <= 2; ++push)
        {
            LUA_REGISTER::pushInstance(L, instance.get());
            EXPECT_TRUE(lua_isnil(L, -1));
            lua_pop(L, 1);
            EXPECT_EQ(eval("reports"), std::to_string(push));
        }
        EXPECT_GE(LogCapture::countContaining("no object"), logged + 2);
    }
}

TEST_F(InstanceReference, AnObjectTheWriterKeepsIsWhatTheWriterWouldGive)
{
    publishIn(L, "first", instance.get());
    // Each change of the kept objects is seen by the next push, which gives what the writer
    // itself gives afterwards; a dropped object is made afresh by the writer.
    const struct
    {
        const char* change;
        const char* expected; // of the pushed value
    } cases[] = {
        {"", "rawequal(pushed, first)"},
        {"InstanceWriter.__objects[ID] = nil", "not rawequal(pushed, first) and probe(pushed) == ID"},
        {"InstanceWriter.__objects[ID] = 'stand-in'", "pushed == 'stand-in'"},
        {"InstanceWriter.__objects[ID] = false", "pushed == false"},
        {"InstanceWriter.__objects[ID] = first", "rawequal(pushed, first)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.change);
        ASSERT_EQ(run(withId(c.change, id)), "");
        publishIn(L, "pushed", instance.get());
        EXPECT_EQ(eval(withId(c.expected, id)), "true");
        EXPECT_EQ(eval(withId("rawequal(pushed, InstanceWriter.writer(ID, 'Instance', false))", id)), "true");
    }
    // A removed instance's object is the one it had, as the writer gives it.
    instance->markRemoved();
    publishIn(L, "removed", instance.get());
    EXPECT_EQ(eval("rawequal(removed, first)"), "true");
    EXPECT_EQ(eval("reports"), "0");
}

TEST_F(InstanceReference, OnlyTheRegisteredObjectsTableSparesTheWriter)
{
    ASSERT_EQ(run("calls = 0 kept = {} function counted(id, class, removed) calls = calls + 1 "
                  "kept[id] = kept[id] or {class = class} return kept[id] end"),
              "");
    const struct
    {
        const char* registration;
        const char* expected; // after two pushes
    } cases[] = {
        // The engine's writer's objects are not another registration's.
        {"{idKey = 'id', writer = counted}", "calls == 2 and pushed.class == 'Instance'"},
        {"{idKey = 'id', __objects = 5, writer = counted}", "calls == 2"},
        {"{idKey = 'id', __objects = kept, writer = counted}", "calls == 1 and rawequal(pushed, kept[ID])"},
        {"{idKey = 'id', __objects = {[ID] = 'other'}, writer = counted}", "calls == 0 and pushed == 'other'"},
    };
    publishIn(L, "engines", instance.get());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.registration);
        ASSERT_EQ(run("calls = 0 kept = {} world:regInstanceWriter(" + withId(c.registration, id) + ")"), "");
        publishIn(L, "pushed", instance.get());
        publishIn(L, "pushed", instance.get());
        EXPECT_EQ(eval(withId(c.expected, id)), "true");
        EXPECT_EQ(eval("rawequal(pushed, engines)"), "false");
    }
}

TEST_F(InstanceReference, AScriptThatReplacesTheObjectsSlotOfTheRegistryMeetsTheWriter)
{
    publishIn(L, "first", instance.get());
    ASSERT_EQ(run("for k, v in pairs(debug.getregistry()) do if rawequal(v, InstanceWriter.__objects) then "
                  "debug.getregistry()[k] = 5 end end"),
              "");
    publishIn(L, "pushed", instance.get());
    EXPECT_EQ(eval("rawequal(pushed, first)"), "true");
    EXPECT_EQ(eval("reports"), "0");
}

TEST_F(InstanceReference, AWorldOpenedAfterwardsMakesItsOwnObjects)
{
    publishIn(L, "first", instance.get());
    ASSERT_EQ(run("first.note = 'old world'"), "");
    world.reset();
    world = std::make_unique<QUADRON::World>("g2");
    L = world->getLuaState();
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
    lua_register(L, "probe", &probeInstance);
    publishIn(L, "again", instance.get());
    EXPECT_EQ(eval("again.note"), "nil");
    EXPECT_EQ(eval("probe(again)"), id);
}

TEST_F(InstanceReference, ReRegisteringReplacesTheWriterAndReleasesTheOldOne)
{
    ASSERT_EQ(run(R"(
        oldCalls, newCalls = 0, 0
        oldWriter = function(id) oldCalls = oldCalls + 1 return {old = id} end
        world:regInstanceWriter({idKey = 'old', writer = oldWriter})
        world:regInstanceWriter({idKey = 'new', writer = function(id, class, removed)
            newCalls = newCalls + 1 return {new = id, class = class, removed = removed} end})
    )"),
              "");
    publishIn(L, "object", instance.get());
    EXPECT_EQ(eval("oldCalls .. ',' .. newCalls"), "0,1");
    EXPECT_EQ(eval("object.class .. ',' .. tostring(object.removed)"), "Instance,false");
    EXPECT_EQ(eval("probe({new = " + id + "})"), id);
    // The old registry slots are free: nothing there still holds the old writer.
    EXPECT_EQ(eval("(function() for _, v in pairs(debug.getregistry()) do if v == oldWriter then return 'kept' end end "
                   "return 'released' end)()"),
              "released");
}

TEST_F(InstanceReference, ANilWriterFieldIsAFailedPushNotAnotherRegistrySlot)
{
    ASSERT_EQ(run("world:regInstanceWriter({})"), "");
    LUA_REGISTER::pushInstance(L, instance.get());
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(eval("reports"), "1");
    EXPECT_NE(eval("probe({})").find("number expected, got nil"), std::string::npos);
}

TEST_F(InstanceReference, TheWriterServesOnlyTheStateThatRegisteredIt)
{
    auto other = std::make_unique<LUA_REGISTER::LuaEngine>();
    other->init();
    lua_State* O = other->getState();
    countReports(O);
    lua_register(O, "probe", &probeInstance);
    // Another state acts as before any registration.
    LUA_REGISTER::pushInstance(O, instance.get());
    EXPECT_TRUE(lua_isnil(O, -1));
    lua_pop(O, 1);
    EXPECT_EQ(runIn(O, "assert(reports == 1)"), "");
    EXPECT_NE(runIn(O, ("probe({__runtimeId = " + id + "})").c_str()).find("number expected, got nil"),
              std::string::npos);
    // The registering state still works.
    publishIn(L, "a", instance.get());
    EXPECT_EQ(eval("probe(a)"), id);

    // Once the registering state has closed, a state set up afterwards gets nil.
    world.reset();
    other = std::make_unique<LUA_REGISTER::LuaEngine>();
    other->init();
    O = other->getState();
    countReports(O);
    LUA_REGISTER::pushInstance(O, instance.get());
    EXPECT_TRUE(lua_isnil(O, -1));
    lua_pop(O, 1);
    EXPECT_EQ(runIn(O, "assert(reports == 1)"), "");
}
}
