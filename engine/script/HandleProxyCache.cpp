/*
 * Creates the weak table of a proxy cache and stores proxies in it.
 */
#include "engine/script/HandleProxyCache.h"

#include "engine/script/RegistrySlot.h"

namespace LUA_REGISTER
{
HandleProxyCache::HandleProxyCache() : m_nSlot(takeRegistrySlot()) {}

void HandleProxyCache::replaceByNewTable(lua_State* L) const
{
    lua_pop(L, 1);
    lua_newtable(L);
    // Weak values let the collector take a proxy that only this table refers to.
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, m_nSlot);
}

void HandleProxyCache::keep(lua_State* L, lua_Integer handle)
{
    // The copy goes into the table, then the original takes the table's place.
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, handle);
    lua_replace(L, -2);
}

void HandleProxyCache::keepAfresh(lua_State* L, lua_Integer handle) const
{
    pushTable(L);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, handle);
    lua_pop(L, 1);
}
}
