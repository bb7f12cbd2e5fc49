/*
 * Counts, per Lua state, the userdata that hold descriptors, in a block kept in the registry, and
 * marks each counted one through its user value. hold asks makeRoom before it counts and marks;
 * letGo acts only on a marked object, so repeating either call leaves the count unchanged.
 */
#include "engine/script/ScriptDescriptors.h"

#include "engine/log/Log.h"

#include <new>

namespace LUA_REGISTER
{
namespace
{
// The registry key: the address of this object.
const char s_descriptorCountKey = 0;

std::size_t& heldCount(lua_State* L)
{
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &s_descriptorCountKey) != LUA_TUSERDATA)
    {
        lua_pop(L, 1);
        new (lua_newuserdata(L, sizeof(std::size_t))) std::size_t(0);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &s_descriptorCountKey);
    }
    auto* count = static_cast<std::size_t*>(lua_touserdata(L, -1));
    // The pointer outlives the pop: the registry keeps the block alive, and Lua does not move a
    // userdata.
    lua_pop(L, 1);
    return *count;
}

void mark(lua_State* L, int index, bool held)
{
    lua_pushboolean(L, held ? 1 : 0);
    lua_setuservalue(L, index);
}
}

bool ScriptDescriptors::holds(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return false;
    const bool held = lua_getuservalue(L, index) == LUA_TBOOLEAN && lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return held;
}

bool ScriptDescriptors::makeRoom(lua_State* L, const char* what)
{
    // Not inside a finaliser (which stops the collector while it runs, also as the state
    // closes): a collection there runs further finalisers from within this one.
    if (heldCount(L) >= MostHeld && lua_gc(L, LUA_GCISRUNNING, 0) != 0)
        lua_gc(L, LUA_GCCOLLECT, 0);
    // Read afresh, as finalisers run by the collection may have called letGo: from 128 held, one
    // release leaves 127 and admits another.
    if (heldCount(L) < MostHeld)
        return true;
    ZEPH_LOG_ERROR("%s: the script holds %zu files, listings and sockets open, the most it may; refused another", what,
                   MostHeld);
    return false;
}

bool ScriptDescriptors::hold(lua_State* L, int index, const char* what)
{
    // mark pushes a boolean before it uses index, so a relative -1 would then name that boolean.
    index = lua_absindex(L, index);
    if (holds(L, index))
        return true;
    if (!makeRoom(L, what))
        return false;
    ++heldCount(L);
    mark(L, index, true);
    return true;
}

void ScriptDescriptors::letGo(lua_State* L, int index)
{
    index = lua_absindex(L, index);
    if (!holds(L, index))
        return;
    mark(L, index, false);
    --heldCount(L);
}

std::size_t ScriptDescriptors::heldBy(lua_State* L)
{
    return heldCount(L);
}
}
