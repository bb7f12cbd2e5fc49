#pragma once

#include <lua.hpp>

namespace LUA_REGISTER
{
// One proxy per live handle and state: the proxies of a handle class sit in a table of the
// registry with weak values, keyed by handle, so returning an object again costs a lookup
// instead of a new userdata, and a proxy no script holds is collected as before. A handle never
// names two objects (a freed slot's next handle has another generation), so a kept proxy is
// as good as a new one: it raises the invalid-handle error once its object is gone.
//
// A class whose proxies check their object some other way may key them by the object's address
// (never negative): an address can name a later object, so such a class checks that a found
// proxy is the object's, and else keeps a new one with keepAfresh.
class HandleProxyCache
{
public:
    // True with the proxy of the handle pushed; else false with the class's cache table pushed,
    // for keep once the new proxy is on top of it.
    static bool find(lua_State* L, const void* handleClassKey, lua_Integer handle);
    // Stores the proxy on the top under the handle in the cache table below it, and leaves the
    // proxy alone on the top.
    static void keep(lua_State* L, lua_Integer handle);
    // Stores the proxy on the top under the handle in place of the one kept there; the proxy
    // stays on the top.
    static void keepAfresh(lua_State* L, const void* handleClassKey, lua_Integer handle);
};
}
