#include "engine/script/HandleProxyCache.h"

namespace LUA_REGISTER
{
bool HandleProxyCache::find(lua_State* L, const void* handleClassKey, std::uint32_t handle)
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
    if (lua_rawgeti(L, -1, static_cast<lua_Integer>(handle)) == LUA_TUSERDATA)
    {
        // Over the table: a copy and a pop, cheaper than a removal's rotation.
        lua_replace(L, -2);
        return true;
    }
    lua_pop(L, 1);
    return false;
}

void HandleProxyCache::keep(lua_State* L, std::uint32_t handle)
{
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, static_cast<lua_Integer>(handle));
    lua_replace(L, -2);
}
}
