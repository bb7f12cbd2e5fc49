#include "engine/script/TrackedCoroutines.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptBounds.h"

namespace LUA_REGISTER
{
namespace
{
// Lua raises its errors as C++ exceptions in this build, so the leave runs however resume ends.
class RunningCoroutine
{
public:
    RunningCoroutine(ScriptBounds& bounds, lua_State* coroutine)
        : m_bounds(bounds), m_pResumer(bounds.enterCoroutine(coroutine))
    {
    }
    ~RunningCoroutine() { m_bounds.leaveCoroutine(m_pResumer); }
    RunningCoroutine(const RunningCoroutine&) = delete;
    RunningCoroutine& operator=(const RunningCoroutine&) = delete;

private:
    ScriptBounds& m_bounds;
    lua_State* m_pResumer;
};

// coroutine.resume (co, ...): Lua's own, its upvalue, called with the coroutine marked running.
int trackedResume(lua_State* L)
{
    lua_State* coroutine = lua_tothread(L, 1);
    // Checked here, as Lua's does, so that the error names this function.
    luaL_argcheck(L, coroutine != nullptr, 1, "thread expected");
    ScriptBounds* bounds = ScriptBounds::of(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    if (bounds == nullptr)
    {
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    const RunningCoroutine running(*bounds, coroutine);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// The function coroutine.wrap returns: upvalues the tracked resume and the coroutine. As Lua's
// own, an error in the coroutine is raised again in the caller, a string one with the caller's
// position in front.
int resumeWrapped(lua_State* L)
{
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_rotate(L, 1, 2);
    lua_call(L, arguments + 1, LUA_MULTRET);
    if (lua_toboolean(L, 1))
        return lua_gettop(L) - 1;
    lua_settop(L, 2);
    if (lua_type(L, 2) == LUA_TSTRING)
    {
        luaL_where(L, 1);
        lua_insert(L, 2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

// coroutine.wrap (f): upvalue the tracked resume.
int trackedWrap(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_State* coroutine = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, coroutine, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, -2);
    lua_pushcclosure(L, &resumeWrapped, 2);
    return 1;
}
}

bool trackCoroutines(lua_State* L)
{
    const int top = lua_gettop(L);
    lua_getglobal(L, "coroutine");
    if (lua_type(L, -1) != LUA_TTABLE || lua_getfield(L, -1, "resume") != LUA_TFUNCTION)
    {
        ZEPH_LOG_ERROR("The script state has no coroutine library to track");
        lua_settop(L, top);
        return false;
    }
    lua_pushcclosure(L, &trackedResume, 1);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "resume");
    lua_pushcclosure(L, &trackedWrap, 1);
    lua_setfield(L, -2, "wrap");
    lua_settop(L, top);
    return true;
}
}
