#pragma once

#include <lua.hpp>

#include <new>

namespace LUA_REGISTER
{
// One object of type T for a whole Lua state (its coroutines share it), default-constructed on
// first use in a userdata of the registry under the key's address and destroyed by that
// userdata's finaliser when the state closes: what belongs to the state's scripts goes with it.
// Leaves the stack as it was.
template <typename T>
T& luaStateObject(lua_State* L, const void* key)
{
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) == LUA_TUSERDATA)
    {
        T* object = static_cast<T*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return *object;
    }
    lua_pop(L, 1);
    T* object = new (lua_newuserdata(L, sizeof(T))) T();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, [](lua_State* state) {
        static_cast<T*>(lua_touserdata(state, 1))->~T();
        return 0;
    });
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, key);
    return *object;
}
}
