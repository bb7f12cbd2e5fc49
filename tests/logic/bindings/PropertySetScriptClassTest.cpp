/*
 * Tests property access on an instance from Lua, in a world set up with the instance writer. Each
 * chunk works on the global "a", or on a second instance "b", and its first result or error comes
 * back as text. The native instance is then read to see that script writes arrived. A last test
 * covers the list of trigger types, which must not be shared between calls.
 */
#include "engine/script/LuaValue.h"
#include "logic/instance/Instance.h"
#include "logic/world/World.h"
#include "support/InstanceWriterSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include "tests/engine/script/ChunkResultText.h"

#include <lua.hpp>

#include <memory>
#include <string>

namespace
{
// A world whose scripts registered the instance writer, with one instance as the global "a".
class PropertySetScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        BindingsTest::addScriptClasses();
        world = std::make_unique<QUADRON::World>("g1");
        L = world->getLuaState();
        // The result is an error text, empty on success.
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
        instance = std::make_unique<QUADRON::Instance>();
        instance->setName("first");
        LUA_REGISTER::pushInstance(L, instance.get());
        lua_setglobal(L, "a");
    }

    void TearDown() override
    {
        // The instance goes before the world, because the Lua state that still holds its proxy as
        // "a" belongs to the world.
        instance->markRemoved();
        instance.reset();
        world.reset();
    }

    // The chunk's first result as text, or the error's text.
    std::string run(const std::string& chunk) { return ScriptTest::chunkResultText(L, chunk); }

    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::Instance> instance;
    // Borrowed from the world, so it must not be used after world.reset().
    lua_State* L = nullptr;
};

// The rows run in order on one instance. The row that renames it stands last because earlier rows
// expect "first". An undeclared property reads as an empty string and counts as dirty, although
// hasProperty denies it.
TEST_F(PropertySetScripts, NamesTakeTheInstanceFirstWithDotOrColon)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"PropertySet.getProperty(a, 'name')", "first"},
        {"a:getProperty('name')", "first"},
        {"PropertySet.hasProperty(a, 'name')", "true"},
        {"PropertySet.hasProperty(a, 'undeclared')", "false"},
        {"PropertySet.isPropertyDirty(a, 'undeclared')", "true"},
        {"PropertySet.getProperty(a, 'undeclared') == ''", "true"},
        {"PropertySet.getPropertyDataTypeString(a, 'undeclared') == ''", "true"},
        {"(function() PropertySet.setProperty(a, 'name', 'second') return a:getProperty('name') end)()", "second"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(run(std::string("return ") + c.expression), c.expected);
    }
    // The rename made by the last row has reached the native object.
    EXPECT_EQ(instance->getName(), "second");
    // Neither a table nor a property set's proxy: refused with the no-class error.
    EXPECT_NE(run("return PropertySet.getProperty(7, 'name')").find("no class at first argument"), std::string::npos);
    EXPECT_NE(run("return PropertySet.getProperty(nil, 'name')"), "");
}

TEST_F(PropertySetScripts, AllPropertiesAsTableWritesTheChangedExportedOnesUnlessAll)
{
    // Nothing of an instance never written counts as changed.
    QUADRON::Instance fresh;
    LUA_REGISTER::pushInstance(L, &fresh);
    lua_setglobal(L, "b");
    // The chunk reads the global t that the text before it has filled. pairs has no fixed order,
    // so the "key=value" strings are sorted before they are joined, which makes the result
    // comparable.
    const char* const listKeys = "local keys = {} for k, v in pairs(t) do keys[#keys + 1] = k .. '=' .. tostring(v) end "
                                 "table.sort(keys) return table.concat(keys, ' ')";
    // The table is filled in place: with nothing changed, the caller's own entry is all it holds.
    EXPECT_EQ(run(std::string("t = {keep = 1} PropertySet.getAllPropertiesAsTable(b, t, false) ") + listKeys), "keep=1");
    // Every exported property with all, the attribute carrier never; other fields stay.
    const std::string all =
        run(std::string("t = {keep = 1, name = 7} PropertySet.getAllPropertiesAsTable(b, t, true) ") + listKeys);
    // In sorted order "id" comes first, and the three editor flags stand next to each other just
    // before keep and name.
    EXPECT_EQ(all.rfind("id=", 0), 0u) << all;
    EXPECT_NE(all.find(" isLockedInEditor=false isSelectInEditor=false isVisibleInEditor=true keep=1 name="),
              std::string::npos)
        << all;
    // Leaving out the first letter catches the word with either a capital or a small c.
    EXPECT_EQ(all.find("ustom"), std::string::npos) << all;
    // An instance on the stack is marked removed before its destructor runs, as TearDown does for
    // the other one.
    fresh.markRemoved();
}

TEST_F(PropertySetScripts, TriggerTypesAreANewArrayEveryCall)
{
    // The count and fourth name are read before the table is damaged by a removed and an added
    // entry. A shared table would show that damage in the second call's values.
    EXPECT_EQ(run("local t = Trigger.GetTypes() local n, fourth = #t, t[4] t[4] = nil t[15] = 'x' "
                  "local again = Trigger.GetTypes() return n .. ' ' .. fourth .. ' ' .. #again .. ' ' .. again[4]"),
              "14 BLOCK_LEAVE 14 BLOCK_LEAVE");
}
}
