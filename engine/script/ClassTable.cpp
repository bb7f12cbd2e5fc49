#include "engine/script/ClassTable.h"

#include "engine/script/LuaDebug.h"
#include "engine/script/var_base.h"

#include <lua.hpp>

#include <cstdio>

namespace LUA_REGISTER
{
namespace
{
// Parent links deeper than this are taken for a cycle (a script can rewrite a class table) and
// end the search as not found.
constexpr int MaxParentDepth = 64;

void pushParentKey(lua_State* L, int n)
{
    static const char* const Keys[] = {"__parent0",  "__parent1",  "__parent2",  "__parent3",
                                       "__parent4",  "__parent5",  "__parent6",  "__parent7",
                                       "__parent8",  "__parent9",  "__parent10", "__parent11",
                                       "__parent12", "__parent13", "__parent14", "__parent15"};
    if (n < static_cast<int>(sizeof(Keys) / sizeof(Keys[0])))
    {
        lua_pushstring(L, Keys[n]);
        return;
    }
    char key[32];
    std::snprintf(key, sizeof(key), "__parent%d", n);
    lua_pushstring(L, key);
}

// The class table is on the top, the globals table at `globals`.
bool searchParents(lua_State* L, int globals, int depth)
{
    if (depth >= MaxParentDepth)
        return false;
    luaL_checkstack(L, 4, "class parent search");
    const int classTable = lua_gettop(L);
    for (int n = 0;; ++n)
    {
        pushParentKey(L, n);
        const int linkType = lua_rawget(L, classTable);
        if (linkType == LUA_TNIL)
        {
            lua_pop(L, 1);
            return false;
        }
        if (linkType != LUA_TSTRING && linkType != LUA_TNUMBER)
        {
            lua_pop(L, 1);
            continue;
        }
        lua_tostring(L, -1);
        if (lua_rawget(L, globals) != LUA_TTABLE)
        {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, 2);
        if (lua_rawget(L, -2) != LUA_TNIL || (lua_pop(L, 1), searchParents(L, globals, depth + 1)))
        {
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 1);
    }
}

// With the class table at index 3 (after the object and key), pushes the member or leaves
// nothing; true when found.
bool pushMember(lua_State* L)
{
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) != LUA_TNIL)
        return true;
    lua_pop(L, 1);
    return findInParents(L);
}
}

bool findInParents(lua_State* L)
{
    // The parents are globals, read raw: a strict-mode metatable on the globals must not turn a
    // missing parent into an error.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(L);
    lua_pushvalue(L, globals - 1);
    const bool found = searchParents(L, globals, 0);
    // Below the result (or the stack top): the class table copy and the globals table.
    lua_remove(L, found ? -2 : -1);
    lua_remove(L, found ? -2 : -1);
    return found;
}

int classIndex(lua_State* L)
{
    lua_settop(L, 2);
    if (lua_getmetatable(L, 1) && pushMember(L))
    {
        if (var_base* variable = var_base::fromStack(L, -1))
            variable->get(L);
        return 1;
    }
    lua_settop(L, 2);
    LuaDebug::enumArguments(L);
    return luaL_error(L, "can't find '%s' class variable. (forgot registering class variable ?)", lua_tostring(L, 2));
}

int classNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    if (lua_getmetatable(L, 1) && pushMember(L))
    {
        if (var_base* variable = var_base::fromStack(L, -1))
            variable->set(L);
    }
    lua_settop(L, 3);
    return 0;
}
}
