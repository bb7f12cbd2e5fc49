#pragma once

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <initializer_list>

namespace Bench
{
// The hand-written reference of a script class: a userdata holding the object's pointer under a
// metatable of its own name whose __index holds the one method, the function on the stack top
// (a closure may carry upvalues), which the userdata replaces there.
template <typename T>
void replaceMethodByHandWrittenObject(lua_State* L, T* object, const char* className, const char* method)
{
    const int function = lua_gettop(L);
    *static_cast<T**>(lua_newuserdata(L, sizeof(T*))) = object;
    luaL_newmetatable(L, className);
    lua_createtable(L, 0, 1);
    lua_pushvalue(L, function);
    lua_setfield(L, -2, method);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_remove(L, function);
}

// The same for a method without upvalues; the userdata is left on the stack.
template <typename T>
void pushHandWrittenObject(lua_State* L, T* object, const char* className, const char* method, lua_CFunction function)
{
    lua_pushcfunction(L, function);
    replaceMethodByHandWrittenObject(L, object, className, method);
}

// Calls the script's global function with the integer arguments once an iteration; a result other
// than expected ends the run with the error text. Each call counts calls items.
inline void timeScriptLoop(benchmark::State& state, lua_State* L, const char* function,
                           std::initializer_list<lua_Integer> arguments, lua_Integer expected, const char* error,
                           std::int64_t calls)
{
    for (auto _ : state)
    {
        lua_getglobal(L, function);
        for (lua_Integer argument : arguments)
            lua_pushinteger(L, argument);
        if (lua_pcall(L, static_cast<int>(arguments.size()), 1, 0) != LUA_OK || lua_tointeger(L, -1) != expected)
        {
            state.SkipWithError(error);
            break;
        }
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * calls);
}
}
