#include "engine/script/LuaKeptString.h"

#include "engine/script/LuaEngine.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
void LuaKeptString::push(lua_State* L) const
{
    // Most pushes come on the kept state's main thread itself: no registry read for them.
    if (m_pState == nullptr || !LuaStateLifetime::isOpen(m_open) ||
        (m_pState != L && m_pState != LuaEngine::mainThreadOf(L)))
        keep(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_nRef);
}

void LuaKeptString::keep(lua_State* L) const
{
    if (m_pState != nullptr && LuaStateLifetime::isOpen(m_open))
        luaL_unref(m_pState, LUA_REGISTRYINDEX, m_nRef);
    lua_pushlstring(L, m_pText, m_nLength);
    m_nRef = luaL_ref(L, LUA_REGISTRYINDEX);
    m_pState = LuaEngine::mainThreadOf(L);
    m_open = LuaStateLifetime::of(L);
}
}
