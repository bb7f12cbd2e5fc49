#include "InstanceTestSupport.h"

#include "engine/script/ScriptBounds.h"
#include "logic/instance/InstanceReference.h"
#include "tests/support/LuaEval.h"
#include "tests/support/TempFolderRegistry.h"

#include <string>


using QUADRON::Instance;

namespace
{
// Scripts see a parent A with children C1 (which has D) and C2, as the globals a, c1, c2, d.
class InstanceScript : public InstanceTest::InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        a = named("A");
        c1 = named("C1", a);
        named("C2", a);
        named("D", c1);
        expose("a", a);
        expose("c1", c1);
        expose("c2", a->getChildAt(1));
        expose("d", c1->getChildAt(0));
    }

    Instance* named(const char* name, Instance* parent = nullptr)
    {
        Instance* instance = make();
        instance->setName(name);
        instance->setParent(parent);
        return instance;
    }

    void expose(const char* global, Instance* instance)
    {
        LUA_REGISTER::pushInstance(L, instance);
        lua_setglobal(L, global);
    }

    // Runs a chunk; its error text, or "" when it ran.
    std::string run(const char* chunk)
    {
        if (luaL_dostring(L, chunk) == LUA_OK)
            return "";
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }

    Instance* a = nullptr;
    Instance* c1 = nullptr;
};
}

// A list of instances is written for scripts one instance at a time, and the game's instance writer
// is a script: one that gives the parent more children as it writes the list leaves the list as
// the call found it.
TEST_F(InstanceScript, AChildListStaysWholeWhenTheInstanceWriterAddsChildren)
{
    named("E", a);
    named("F", a);
    ASSERT_EQ(run(R"(
        growing = {idKey = InstanceWriter.idKey, __objects = InstanceWriter.__objects}
        function growing.writer(...)
            if not grown then
                grown = true
                for i = 1, 64 do d:clone():setParent(a) end
            end
            return InstanceWriter.writer(...)
        end)"),
              "");
    lua_getglobal(L, "growing");
    LUA_REGISTER::registerInstanceWriter(L, -1, world.get());
    lua_settop(L, 0);
    EXPECT_EQ(eval("(function() local n = {} for _, x in ipairs(a:getAllChild()) do n[#n + 1] = x:getName() end "
                   "return table.concat(n, ',') end)()"),
              "C1,C2,E,F");
    EXPECT_EQ(a->getChildrenCount(), 68);
}

TEST_F(InstanceScript, LookupsAndTreeQueriesAnswerAsTheTreeDoes)
{
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"a:getChildAt(0):getName()", "C1"},
        {"a:getChildAt(2)", "nil"},
        {"a:getChildAt(-1)", "nil"},
        {"a:getChildrenCount()", "2"},
        {"d:getFullName()", "A/C1/D"},
        {"a:getFullName()", "A"},
        {"(function() local n = {} for _, x in ipairs(a:getDescendants()) do n[#n + 1] = x:getName() end "
         "return table.concat(n, ',') end)()",
         "D,C1,C2"},
        {"#a:getAllChild()", "2"},
        {"a:findFirstChild('D', true):getName()", "D"},
        {"a:findFirstChild('D', false)", "nil"},
        {"d:findFirstAncestor('A'):getName()", "A"},
        {"a:isAncestorOf(a)", "false"},
        {"a:isDescendantOf(a)", "false"},
        {"a:isAncestorOf(d)", "true"},
        {"d:isDescendantOf(a)", "true"},
        {"d:removeAllChildren()", "0"},
        {"a:removeChild(d)", "false"},
        {"d:getParent():getName()", "C1"},
        {"a:getParent()", "nil"},
        {"a:isA('Instance')", "true"},
        {"a:isA('MovableNode')", "false"},
        {"a.TypeName", "Instance"},
        {"a:getTypeName()", "Instance"},
        {"a:getScriptName()", "Instance"},
        {"Instance.getInstanceClasses().Instance", "1"},
        {"Instance.getByRuntimeId(a:getRuntimeID()):getName()", "A"},
        {"Instance.getByInstanceId(a:getInstanceID()):getName()", "A"},
        {"Instance.getByRuntimeId(-5)", "nil"},
        {"Instance.allocateId() ~= Instance.allocateId()", "true"},
        {"a:getScene()", "nil"},
        {"rawget(Instance, '__parent0')", "PropertySet"}, // the link the member lookup starts from
        {"a:isPropertyDirty('name')", "true"},          // reached through the parent class
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

TEST_F(InstanceScript, PropertiesGroupsAndAttributesFromScripts)
{
    EXPECT_EQ(run(R"(
        a:setProperty("name", "renamed")
        a:addToGroup("team", true)
        a:addToGroup("crew", false)
        a:setAttribute("colour", "red")
        a:setArchivable(false)
    )"),
              "");
    EXPECT_EQ(a->getName(), "renamed");
    EXPECT_EQ(eval("a:getName()"), "renamed");
    EXPECT_EQ(eval("a:getProperty('name')"), "renamed");
    EXPECT_EQ(eval("a:hasProperty('name')"), "true");
    EXPECT_EQ(eval("a:getGroupsInfo()[2].name"), "team");
    EXPECT_EQ(eval("a:getGroupsInfo()[2].persistent"), "true");
    EXPECT_EQ(eval("table.concat(a:getGroupsName(), ',')"), "crew,team");
    EXPECT_EQ(eval("a:getPersistentGroupCount()"), "1");
    EXPECT_EQ(eval("a:isInGroup('crew')"), "true");
    EXPECT_EQ(eval("a:getAttribute('colour')"), "red");
    EXPECT_EQ(eval("a:getArchivable()"), "false");
}

TEST_F(InstanceScript, CreateCloneAndRebuildFromTheTableForm)
{
    EXPECT_EQ(run(R"(
        made = Instance.Create("Instance")
        made:setParent(a)
        copy = a:clone()
        form = {}
        a:getAllChildrenAsTable(form)
        rebuilt = Instance.Create(form[3].class)
        local pairsList = {}
        for k, v in pairs(form[3].properties) do
            if k ~= "id" then pairsList[#pairsList + 1] = k; pairsList[#pairsList + 1] = v end
        end
        rebuilt:setPropertyByLuaTable(pairsList, true)
    )"),
              "");
    EXPECT_EQ(a->getChildrenCount(), 3u);
    EXPECT_EQ(eval("copy:getChildrenCount()"), "3");
    EXPECT_EQ(eval("copy:getChildAt(0):getChildAt(0):getName()"), "D");
    EXPECT_EQ(eval("form[1].children[1].properties.name"), "D");
    EXPECT_EQ(eval("rebuilt:getName()"), "");
    EXPECT_EQ(run("copy:destroy() rebuilt:destroy()"), "");
}

// A table of properties writes custom values as setProperty does: a rebuilt instance keeps them.
TEST_F(InstanceScript, APropertyTableWritesCustomValues)
{
    EXPECT_EQ(run("a:setCustomPropertyByLuaTable('Instance', {'InstanceScript.mood', 'A'}) "
                  "assert(a:setPropertyByLuaTable({'InstanceScript.mood', 'B', 'name', 'named'}, false))"),
              "");
    EXPECT_EQ(eval("a:getProperty('InstanceScript.mood')"), "B");
    EXPECT_EQ(eval("a:getName()"), "named");
}

// A script's property writes give no instance an id another live instance holds: the write is
// refused, logged and false, the rest of a table still written; its own id or a free one is taken.
TEST_F(InstanceScript, AScriptGivesNoInstanceAnIdAnotherHolds)
{
    const std::int64_t heldByA = a->getInstanceID();
    const std::int64_t ownOfC1 = c1->getInstanceID();
    const char* const Refused[] = {
        "c1:setProperty('id', a:getProperty('id'))",
        "c1:setPropertyByLuaTable({'id', a:getProperty('id'), 'name', 'renamed'}, false)",
    };
    for (const char* write : Refused)
    {
        SCOPED_TRACE(write);
        const std::size_t logged = LogCapture::countContaining("an id another instance holds");
        EXPECT_EQ(eval(write), "false");
        EXPECT_EQ(LogCapture::countContaining("an id another instance holds"), logged + 1);
        EXPECT_EQ(c1->getInstanceID(), ownOfC1);
        EXPECT_EQ(Instance::getByInstanceId(heldByA), a);
    }
    EXPECT_EQ(c1->getName(), "renamed");
    EXPECT_EQ(eval("c1:setProperty('id', c1:getProperty('id'))"), "true");
    EXPECT_EQ(eval("c1:setPropertyByLuaTable({'id', '123456789'}, false)"), "true");
    EXPECT_EQ(c1->getInstanceID(), 123456789);
    EXPECT_EQ(Instance::getByInstanceId(123456789), c1);
}

TEST_F(InstanceScript, EdgeCasesOfTheBindingItself)
{
    const std::size_t before = LogCapture::countContaining("Instance::createInstance  failed");
    // A static called with ':' takes the class table as its name: no class, nil.
    EXPECT_EQ(eval("Instance:Create()"), "nil");
    EXPECT_EQ(LogCapture::countContaining("Instance::createInstance  failed"), before + 1);
    EXPECT_NE(run("a.TypeName = 'Other'").find("'TypeName' is a read-only property"), std::string::npos);
    EXPECT_EQ(eval("a.TypeName"), "Instance");
    // A missing instance argument reaches the operation as null; a missing self is refused.
    EXPECT_EQ(run("a:addChild(nil)"), "");
    EXPECT_EQ(eval("a:isAncestorOf(nil)"), "false");
    EXPECT_NE(run("Instance.getName(nil)").find("no class"), std::string::npos);
    EXPECT_EQ(a->getChildrenCount(), 2u);
}

// A script taking an id another live instance holds would move every lookup of it, and every
// server record naming it, to its own instance.
TEST_F(InstanceScript, SetInstanceIDRefusesAnIdAnotherInstanceHolds)
{
    a->setInstanceID(7001);
    c1->setInstanceID(7002);
    const std::string refusal = "setInstanceID gives instance 7002 an id another instance holds (7001): not set";
    const std::size_t before = LogCapture::countContaining(refusal);
    EXPECT_EQ(eval("c1:setInstanceID(7001)"), "false");
    EXPECT_EQ(LogCapture::countContaining(refusal), before + 1);
    EXPECT_EQ(Instance::getByInstanceId(7001), a);
    EXPECT_EQ(c1->getInstanceID(), 7002);
    struct Case
    {
        std::int64_t id;
        const char* why;
    };
    const Case taken[] = {{7002, "its own"}, {7003, "a free one"}, {7002, "the one it freed"}};
    for (const Case& c : taken)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(eval(("c1:setInstanceID(" + std::to_string(c.id) + ")").c_str()), "true");
        EXPECT_EQ(Instance::getByInstanceId(c.id), c1);
    }
    EXPECT_EQ(Instance::getByInstanceId(7003), nullptr);
    EXPECT_EQ(LogCapture::countContaining(refusal), before + 1);
}

TEST_F(InstanceScript, SetParentWithNilDetaches)
{
    EXPECT_EQ(run("d:setParent(nil)"), "");
    EXPECT_EQ(c1->getChildrenCount(), 0u);
    EXPECT_EQ(eval("d:getParent()"), "nil");
    EXPECT_EQ(run("d:setParent(a)"), "");
    EXPECT_EQ(eval("d:getParent():getName()"), "A");
    EXPECT_EQ(run("d:setParent()"), "");
    EXPECT_EQ(eval("d:getParent()"), "nil");
    EXPECT_EQ(a->getChildrenCount(), 2u);
    // A nil self still raises, and so does a parent that is no instance.
    EXPECT_NE(run("Instance.setParent(nil, a)").find("no class"), std::string::npos);
    EXPECT_NE(run("c2:setParent(42)"), "");
    EXPECT_EQ(a->getChildrenCount(), 2u);
}

TEST_F(InstanceScript, SubscribingTwiceCallsTheSceneEventTwice)
{
    EXPECT_EQ(run(R"(
        first = a:subscribeSceneEvent("name")
        second = a:subscribeSceneEvent("name")
        a:unsubscribeSceneEvent("name", -1)
        a:unsubscribeSceneEvent("never_used_event", first)
    )"),
              "");
    EXPECT_EQ(eval("first ~= second"), "true");
    a->setName("again");
    EXPECT_EQ(eval("#events"), "2");
    EXPECT_EQ(eval("events[1].name .. ' ' .. events[1].args[1] .. ' ' .. events[1].args[2]"), "name A again");

    EXPECT_EQ(run("a:unsubscribeSceneEvent('name', first)"), "");
    a->setName("once more");
    EXPECT_EQ(eval("#events"), "3");
}

namespace
{
// A script state bounded to a megabyte above what it holds: room for 256 instances at the default
// charge.
class ScriptInstanceCharges : public InstanceScript
{
protected:
    void SetUp() override
    {
        InstanceScript::SetUp();
        bounds().setMemoryLimit(bounds().bytesInUse() + (std::size_t(1) << 20));
    }
    void TearDown() override
    {
        bounds().setMemoryLimit(0);
        Instance::deleteOrphans();
        InstanceScript::TearDown();
    }

    LUA_REGISTER::ScriptBounds& bounds() { return *LUA_REGISTER::ScriptBounds::of(L); }

    std::string runInCall(const char* chunk) { return TestSupport::runLuaInCall(L, chunk); }
};
}

// Instances a script makes and keeps without a parent, by Create or by cloning a tree, are charged
// to its state: past the limit the next is refused in the script before it is made, and once the
// game's end deletes them the charge is gone.
TEST_F(ScriptInstanceCharges, InstancesPastTheStatesMemoryLimitAreRefused)
{
    const char* const Growths[] = {
        "for i = 1, 2000 do Instance.Create('Folder') end",
        "local tree = Instance.Create('Folder') "
        "for i = 1, 19 do Instance.Create('Folder'):setParent(tree) end "
        "for i = 1, 100 do tree:clone() end",
        "for i = 1, 100 do a:clone() end",
    };
    for (const char* grow : Growths)
    {
        SCOPED_TRACE(grow);
        EXPECT_EQ(runInCall(grow), "not enough memory");
        EXPECT_LE(bounds().bytesInUse() + bounds().nativeBytesInUse(), bounds().memoryLimit());
        EXPECT_GT(bounds().nativeBytesInUse(), 0u);
        EXPECT_GT(Instance::deleteOrphans(), 0u);
        EXPECT_EQ(bounds().nativeBytesInUse(), 0u);
        EXPECT_EQ(runInCall("Instance.Create('Folder')"), "");
    }
}

// An instance the script does not get, its writer failing as one out of the state's memory does,
// is deleted with the refusal: nothing stays charged to the state, nor is left for the game's end.
TEST_F(ScriptInstanceCharges, AnInstanceTheScriptDoesNotGetIsDeletedWithTheRefusal)
{
    ASSERT_EQ(BindingsTest::registerFailingInstanceWriter(L, world.get()), "");
    for (const char* made : {"Instance.Create('Folder')", "a:clone()"})
    {
        SCOPED_TRACE(made);
        EXPECT_EQ(eval(made), "nil");
        EXPECT_EQ(bounds().nativeBytesInUse(), 0u);
        EXPECT_EQ(Instance::deleteOrphans(), 0u);
    }
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
}

// The program's own instances carry no charge, and a script that destroys what it makes, frame
// after frame, makes many more than the limit holds at once.
TEST_F(ScriptInstanceCharges, OnlyTheInstancesAScriptKeepsAreCharged)
{
    ASSERT_NE(Instance::createInstance("Folder"), nullptr);
    EXPECT_EQ(bounds().nativeBytesInUse(), 0u);
    for (int frame = 0; frame < 8; ++frame)
    {
        SCOPED_TRACE(frame);
        ASSERT_EQ(runInCall("for i = 1, 100 do Instance.Create('Folder'):destroy() end"), "");
        sceneManager.processRemoveList();
        EXPECT_EQ(bounds().nativeBytesInUse(), 0u);
    }
}

// The attribute texts a script stores are charged to its state as a whole, on an instance the
// program made too: copies of one large text under many names stop at the limit, while one name
// written again and again holds only its last text.
TEST_F(ScriptInstanceCharges, AttributesAScriptStoresAreCharged)
{
    EXPECT_EQ(runInCall("local s = ('x'):rep(100000) for i = 1, 1000 do a:setAttribute('k' .. i, s) end"),
              "not enough memory");
    EXPECT_LE(bounds().bytesInUse() + bounds().nativeBytesInUse(), bounds().memoryLimit());
    EXPECT_EQ(a->getAttribute("k1").size(), 100000u);
    EXPECT_EQ(runInCall("for i = 1, 20 do a:setAttribute('k' .. i, '') end"), "");
    EXPECT_LT(bounds().nativeBytesInUse(), 100000u);
    EXPECT_EQ(runInCall("local s = ('x'):rep(100000) for i = 1, 1000 do a:setAttribute('same', s .. i) end"), "");
    EXPECT_EQ(a->getAttribute("same").size(), 100004u);
}

// The names and custom values a script gives its instances after making them are charged to its
// state with the attributes, on instances the program made too: one large text written on many
// instances, or into many clones, stops at the limit, while one instance written again and again
// holds only its last text.
TEST_F(ScriptInstanceCharges, NamesAndCustomValuesAScriptStoresAreCharged)
{
    struct Case
    {
        const char* name;
        // A Lua function (instance, text) that writes the text, false when it was refused.
        const char* write;
        bool overwrites;
    };
    const Case cases[] = {
        {"setName", "function(o, s) return pcall(o.setName, o, s) end", true},
        {"setProperty of the name", "function(o, s) return o:setProperty('name', s) end", true},
        {"setPropertyByLuaTable of the name", "function(o, s) return o:setPropertyByLuaTable({'name', s}, false) end",
         true},
        {"setProperty of a custom value", "function(o, s) return o:setProperty('InstanceScript.mood', s) end", true},
        {"setPropertyByLuaTable of a custom value",
         "function(o, s) return o:setPropertyByLuaTable({'InstanceScript.mood', s}, false) end", true},
        {"setCustomPropertyByLuaTable",
         // Reading the text back near the limit may be refused too.
         "function(o, s) o:setCustomPropertyByLuaTable('Instance', {'InstanceScript.mood', s}) "
         "return pcall(function() assert(o:getProperty('InstanceScript.mood') == s) end) end",
         true},
        {"clones of a named instance",
         "function(o, s) if not named then named = Instance.Create('Folder') named:setName(s) end "
         "return pcall(named.clone, named) end",
         false},
    };
    // a's name and custom value, which each case writes back.
    ASSERT_EQ(runInCall("a:setCustomPropertyByLuaTable('Instance', {'InstanceScript.mood', 'A'})"), "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        lua_gc(L, LUA_GCCOLLECT, 0);
        const std::size_t chargedBefore = bounds().nativeBytesInUse();
        ASSERT_EQ(runInCall((std::string("write = ") + c.write).c_str()), "");
        ASSERT_EQ(runInCall("kept = {} for i = 1, 20 do kept[i] = Instance.Create('Folder') end"), "");
        EXPECT_EQ(runInCall("local s = ('x'):rep(100000) refused = 0 "
                            "for i = 1, 20 do if not write(kept[i], s) then refused = refused + 1 end end"),
                  "");
        EXPECT_NE(eval("refused"), "0");
        EXPECT_LE(bounds().bytesInUse() + bounds().nativeBytesInUse(), bounds().memoryLimit());
        EXPECT_EQ(runInCall("kept = nil named = nil"), "");
        Instance::deleteOrphans();
        if (c.overwrites)
        {
            EXPECT_EQ(runInCall("local s = ('x'):rep(100000) for i = 1, 1000 do assert(write(a, s .. i)) end"), "");
        }
        EXPECT_EQ(runInCall("assert(write(a, 'A'))"), "");
        Instance::deleteOrphans();
        EXPECT_EQ(bounds().nativeBytesInUse(), chargedBefore);
    }
}

// Each custom property name is declared on its class and every class below it for the process's
// life: past the bound a new name, or one longer than any game's, is refused with one log line,
// while the names already declared are written as before. In a child process of its own, since
// the names stay.
TEST_F(ScriptInstanceCharges, CustomPropertyNamesPastTheBoundAreRefusedOnceLogged)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string line = "custom property names of at most";
            EXPECT_EQ(runInCall("a:setCustomPropertyByLuaTable('Instance', {('n'):rep(257), 'v'})"), "");
            EXPECT_FALSE(Instance::isCustomPropertyName(std::string(257, 'n').c_str()));
            EXPECT_EQ(runInCall("for i = 1, 2000 do "
                                "a:setCustomPropertyByLuaTable('Instance', {'InstanceScript.p' .. i, 'v'}) end"),
                      "");
            EXPECT_TRUE(Instance::isCustomPropertyName("InstanceScript.p1"));
            EXPECT_FALSE(Instance::isCustomPropertyName("InstanceScript.p2000"));
            EXPECT_EQ(LogCapture::countContaining(line), 1u);
            EXPECT_EQ(runInCall("a:setCustomPropertyByLuaTable('Instance', {'InstanceScript.p1', 'w'}) "
                                "assert(a:getProperty('InstanceScript.p1') == 'w')"),
                      "");
            TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
