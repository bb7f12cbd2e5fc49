/*
 * Runs short Lua chunks against the GlobalProperty binding and compares their results as text.
 * SetUp creates the process-wide table and a new Lua state; run then puts the table into the local
 * p ahead of each chunk. The table lasts for a whole test, so a value set by one chunk is seen by
 * later chunks and by C++ calls.
 */
#include "engine/config/GlobalProperty.h"
#include "engine/config/bindings/GlobalPropertyScriptClass.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>

namespace ZEPH
{
namespace
{
class GlobalPropertyScriptClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        Singleton<GlobalProperty>::create();
        L = luaL_newstate();
        luaL_openlibs(L);
        openGlobalPropertyScriptClass(L);
    }
    void TearDown() override
    {
        // The state closes while the table still exists, the reverse of the order in SetUp.
        lua_close(L);
        Singleton<GlobalProperty>::destroy();
    }

    // The chunk's first result as text (%.17g for numbers), or the error's text.
    std::string run(const std::string& chunk)
    {
        std::string text;
        if (luaL_dostring(L, ("local p = GlobalProperty.Instance() " + chunk).c_str()) != LUA_OK)
            text = "error: " + std::string(lua_tostring(L, -1));
        else if (lua_type(L, 1) == LUA_TNUMBER && !lua_isinteger(L, 1))
        {
            char digits[32];
            std::snprintf(digits, sizeof(digits), "%.17g", lua_tonumber(L, 1));
            text = digits;
        }
        else if (lua_gettop(L) > 0)
            text = luaL_tolstring(L, 1, nullptr);
        // Emptying the stack lets the next run find its own first result at index 1.
        lua_settop(L, 0);
        return text;
    }

    lua_State* L = nullptr;
};

TEST_F(GlobalPropertyScriptClass, TypedGetsAndSetsKeepTheFirstStoredType)
{
    // The cases share one table and depend on their order: 'a' is first stored as the integer 5,
    // so the float 1.5 is not taken and the third case still computes 5 + 1. 4294967297 is 2^32 +
    // 1 and comes back as its low 32 bits, 1.
    struct Case
    {
        const char* chunk;
        const char* expected;
    } cases[] = {
        {"p:setIntProperty('a', 5) p:setFloatProperty('a', 1.5) return p:getIntProperty('a')", "5"},
        // The stored type wins: a get of another type is the table's bad-cast error in the script.
        {"return p:getFloatProperty('a')", "error: [string \"local p = GlobalProperty.Instance() return p:...\"]:1: "
                                           "bad_any_cast: the global property 'a' holds another type"},
        {"return p:getIntProperty('a') + 1", "6"},
        {"p:setIntProperty('wide', 4294967297) return p:getIntProperty('wide')", "1"},
        {"p:setFloatProperty('f', 0.1) return p:getFloatProperty('f')", "0.10000000149011612"},
        {"p:setBoolProperty('b', 2) return p:getBoolProperty('b')", "true"},
        {"p:setStringProperty('s', 'x\\0y') return #p:getStringProperty('s')", "3"},
        {"return p:getStringProperty('never') == ''", "true"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.expected);
    }
    // The C++ callers still read the zero with the logged error, once a name.
    EXPECT_EQ(GlobalProperty::Instance()->getFloatProperty("a"), 0.0f);
    EXPECT_EQ(GlobalProperty::Instance()->getFloatProperty("a"), 0.0f);
    EXPECT_EQ(LogCapture::countContaining("get property a failed: the value has another type!"), 1u);
}

TEST_F(GlobalPropertyScriptClass, AMissingNameIsFalseWithOneErrorPerCall)
{
    const std::size_t before = LogCapture::countContaining("get property unset failed!");
    EXPECT_EQ(run("return tostring(p:getBoolProperty('unset')) .. tostring(p:getBoolProperty('unset'))"), "falsefalse");
    EXPECT_EQ(LogCapture::countContaining("get property unset failed!"), before + 2);
    // Called with a dot, the name lands in the place of self, which is an error. Searching
    // backwards from position 0 makes rfind a test for the prefix.
    EXPECT_EQ(run("return GlobalProperty.getBoolProperty('unset')").rfind("error: ", 0), 0u);
    Singleton<GlobalProperty>::destroy();
    EXPECT_EQ(run("return tostring(p)"), "nil");
    // TearDown destroys the singleton, so one is put back for it.
    Singleton<GlobalProperty>::create();
}
}
}
