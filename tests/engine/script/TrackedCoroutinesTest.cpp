/*
 * Compares tracked coroutines with Lua's own by running the same scripts in a tracked state and in
 * a plain one and comparing the results as text. Values and errors both become one string, so a
 * difference in either fails the test. A separate case covers a state whose coroutine library is
 * missing.
 */
#include "engine/script/TrackedCoroutines.h"

#include "engine/script/LuaEngine.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace TrackedCoroutinesTest
{
namespace
{
// What a chunk returns, its values joined by spaces through tostring, or its error.
std::string outcome(lua_State* L, const char* code)
{
    // The result count is read from the stack top, so anything left by an earlier chunk, such as
    // an error message, has to go first.
    lua_settop(L, 0);
    if (luaL_loadbuffer(L, code, std::strlen(code), "=test") != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
        return std::string("error: ") + (lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "(not a string)");
    std::string joined;
    const int results = lua_gettop(L);
    // luaL_tolstring pushes a string on each pass, which is why the count was taken before the
    // loop.
    for (int i = 1; i <= results; ++i)
        joined += std::string(i > 1 ? " " : "") + luaL_tolstring(L, i, nullptr);
    lua_settop(L, 0);
    return joined;
}

class TrackedCoroutines : public ScriptTest::EngineTest
{
};

// Tracked, resume and wrap answer as Lua's own do: values each way, yields, the end, errors in
// the coroutine (a string one with the caller's position, another as it is), bad arguments.
TEST_F(TrackedCoroutines, AnswerAsLuasOwn)
{
    // Results must print alike in both states, so a script returns type(e) for a table error,
    // whose address would differ. The first script yields 1 + 2 = 3, then returns 5 * 2 = 10 and
    // 'end', and its last resume reports a dead coroutine.
    const char* const Scripts[] = {
        ("local co = coroutine.create(function(a, b) local c = coroutine.yield(a + b) return c * 2, 'end' end)\n"
         "local r1 = {coroutine.resume(co, 1, 2)} local r2 = {coroutine.resume(co, 5)}\n"
         "return r1[1], r1[2], r2[1], r2[2], r2[3], coroutine.status(co), coroutine.resume(co)"),
        ("local f = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2, 'end' end)\n"
         "return f(1), f(5)"),
        "local f = coroutine.wrap(function() error('boom') end) return pcall(f)",
        "local f = coroutine.wrap(function() error({}) end) local ok, e = pcall(f) return ok, type(e)",
        "local f = coroutine.wrap(function() error('boom') end)\nlocal function g() f() end return pcall(g)",
        "local f = coroutine.wrap(function() end) f() return pcall(f)",
        "return pcall(coroutine.wrap, 1)",
        "return pcall(coroutine.resume, 1)",
        "return coroutine.resume(coroutine.create(function() return coroutine.isyieldable(), coroutine.running() ~= nil end))",
        "local co co = coroutine.create(function() return coroutine.resume(co) end) return coroutine.resume(co)",
        "local n = 0 for v in coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end) do n = n + v end return n",
    };
    ASSERT_TRUE(LUA_REGISTER::trackCoroutines(L));
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    for (const char* script : Scripts)
    {
        SCOPED_TRACE(script);
        EXPECT_EQ(outcome(L, script), outcome(plain, script));
    }
    lua_close(plain);
}

TEST_F(TrackedCoroutines, AStateWithoutTheLibraryIsRefused)
{
    lua_pushnil(L);
    lua_setglobal(L, "coroutine");
    // The refusal must also leave the stack balanced.
    EXPECT_FALSE(LUA_REGISTER::trackCoroutines(L));
    EXPECT_EQ(lua_gettop(L), 0);
}
}
}
