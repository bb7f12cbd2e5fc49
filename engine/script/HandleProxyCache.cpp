#include "engine/script/HandleProxyCache.h"

#include "engine/script/LuaStateLifetime.h"

#include <lauxlib.h>

#include <array>

namespace LUA_REGISTER
{
namespace
{
// The cache table a state and handle class used last, found again by its registry reference:
// an array slot of the registry is read without the hash of the light-userdata key. Trusted only
// while that state is open and the slot still holds that very table (a thread's address may be
// taken by another state's thread).
struct KnownTable
{
    const void* handleClassKey = nullptr;
    lua_State* state = nullptr;
    LuaStateLifetime::Flag open;
    int reference = LUA_NOREF;
    const void* table = nullptr;
};

// Its reference is made once a state and kept in the table itself, under a key no handle takes
// (handles are unsigned, addresses never negative, and 0 is the first handle).
constexpr lua_Integer ReferenceKey = -1;

// One per handle class that scripts of a thread see at once (windows, images, fonts, imagesets).
thread_local std::array<KnownTable, 8> t_knownTables;

KnownTable* knownTableOf(lua_State* L, const void* handleClassKey)
{
    for (KnownTable& known : t_knownTables)
    {
        if (known.handleClassKey == handleClassKey)
            return known.state == L ? &known : nullptr;
    }
    return nullptr;
}

bool pushKnownTable(lua_State* L, const KnownTable* known)
{
    if (known == nullptr || !LuaStateLifetime::isOpen(known->open))
        return false;
    if (lua_rawgeti(L, LUA_REGISTRYINDEX, known->reference) == LUA_TTABLE && lua_topointer(L, -1) == known->table)
        return true;
    lua_pop(L, 1);
    return false;
}

// The class's cache table of the state pushed, made the first time, and remembered for L.
void pushCacheTable(lua_State* L, const void* handleClassKey)
{
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, handleClassKey) != LUA_TTABLE)
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, handleClassKey);
    }
    int reference = LUA_NOREF;
    if (lua_rawgeti(L, -1, ReferenceKey) == LUA_TNUMBER)
        reference = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    if (reference == LUA_NOREF)
    {
        lua_pushvalue(L, -1);
        reference = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushinteger(L, reference);
        lua_rawseti(L, -2, ReferenceKey);
    }
    KnownTable* slot = nullptr;
    for (KnownTable& known : t_knownTables)
    {
        if (known.handleClassKey == handleClassKey || known.handleClassKey == nullptr)
        {
            slot = &known;
            break;
        }
    }
    // More classes than slots: the last ones go by the registry key alone.
    if (slot == nullptr)
        return;
    *slot = {handleClassKey, L, LuaStateLifetime::of(L), reference, lua_topointer(L, -1)};
}

// The class's cache table of L pushed.
void pushTableOf(lua_State* L, const void* handleClassKey)
{
    if (!pushKnownTable(L, knownTableOf(L, handleClassKey)))
        pushCacheTable(L, handleClassKey);
}
}

bool HandleProxyCache::find(lua_State* L, const void* handleClassKey, lua_Integer handle)
{
    pushTableOf(L, handleClassKey);
    if (lua_rawgeti(L, -1, handle) == LUA_TUSERDATA)
    {
        // Over the table: a copy and a pop, cheaper than a removal's rotation.
        lua_replace(L, -2);
        return true;
    }
    lua_pop(L, 1);
    return false;
}

void HandleProxyCache::keep(lua_State* L, lua_Integer handle)
{
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, handle);
    lua_replace(L, -2);
}

void HandleProxyCache::keepAfresh(lua_State* L, const void* handleClassKey, lua_Integer handle)
{
    pushTableOf(L, handleClassKey);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, handle);
    lua_pop(L, 1);
}
}
