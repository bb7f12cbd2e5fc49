#pragma once

#include <lua.hpp>

namespace LUA_REGISTER
{
// One proxy per live handle and state: the proxies of a handle class sit in a table with weak
// values, keyed by handle, so returning an object again costs a lookup instead of a new
// userdata, and a proxy no script holds is collected as before. A handle never names two
// objects (a freed slot's next handle has another generation), so a kept proxy is as good as a
// new one: it raises the invalid-handle error once its object is gone.
//
// Each handle class has one cache for the program's life; each state keeps its table at the
// cache's own registry slot (RegistrySlot.h), made on first use there, so a state never reads
// another's table, also one closed before it at the same address.
//
// A class whose proxies check their object some other way may key them by the object's address
// (never negative): an address can name a later object, so such a class checks that a found
// proxy is the object's, and else keeps a new one with keepAfresh.
class HandleProxyCache
{
public:
    HandleProxyCache();
    HandleProxyCache(const HandleProxyCache&) = delete;
    HandleProxyCache& operator=(const HandleProxyCache&) = delete;

    // True with the proxy of the handle pushed; else false with the cache's table pushed, for
    // keep once the new proxy is on top of it.
    bool find(lua_State* L, lua_Integer handle) const
    {
        pushTable(L);
        if (lua_rawgeti(L, -1, handle) == LUA_TUSERDATA)
        {
            // Over the table: a copy and a pop, cheaper than a removal's rotation.
            lua_replace(L, -2);
            return true;
        }
        lua_pop(L, 1);
        return false;
    }
    // Stores the proxy on the top under the handle in the cache table below it, and leaves the
    // proxy alone on the top.
    static void keep(lua_State* L, lua_Integer handle);
    // Stores the proxy on the top under the handle in place of the one kept there; the proxy
    // stays on the top.
    void keepAfresh(lua_State* L, lua_Integer handle) const;

    // The state's table pushed, made the first time.
    void pushTable(lua_State* L) const
    {
        if (lua_rawgeti(L, LUA_REGISTRYINDEX, m_nSlot) != LUA_TTABLE) [[unlikely]]
            replaceByNewTable(L);
    }

private:
    // Replaces the value on the top (what the slot held: nil in a state that never used the
    // cache) by a new table, kept in the slot.
    void replaceByNewTable(lua_State* L) const;

    lua_Integer m_nSlot;
};
}
