/*
 * Turns references into stack values and back to reach into nested script tables. Each getter
 * pushes the referenced table, replaces it with the element read raw from it, and has adoptTop
 * make a reference of that element. A failed step yields an empty reference, which the next lookup
 * accepts, so calls can be chained.
 */
#include "engine/script/LuaFunctionRef.h"

namespace LUA_REGISTER
{
lua_State* LuaFunctionRef::push() const
{
    if (isEmpty() || !isStateOpen())
        return nullptr;
    lua_rawgeti(m_pState, LUA_REGISTRYINDEX, *m_pRef);
    return m_pState;
}

LuaFunctionRef LuaFunctionRef::adoptTop(bool keep) const
{
    if (!keep)
    {
        lua_pop(m_pState, 1);
        return LuaFunctionRef();
    }
    LuaFunctionRef field(m_pState, -1);
    lua_pop(m_pState, 1);
    return field;
}

lua_State* LuaFunctionRef::pushTable() const
{
    lua_State* L = push();
    if (L == nullptr || lua_istable(L, -1))
        return L;
    lua_pop(L, 1);
    return nullptr;
}

LuaFunctionRef LuaFunctionRef::getField(const char* name) const
{
    lua_State* L = pushTable();
    if (L == nullptr)
        return LuaFunctionRef();
    // A raw read: a script's __index must not run where no protected call catches its error.
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    // Takes the table from under its element, so that adoptTop's single pop leaves the stack as it
    // was.
    lua_remove(L, -2);
    return adoptTop(lua_istable(L, -1));
}

LuaFunctionRef LuaFunctionRef::getIndex(lua_Integer i) const
{
    lua_State* L = pushTable();
    if (L == nullptr)
        return LuaFunctionRef();
    lua_rawgeti(L, -1, i);
    lua_remove(L, -2);
    return adoptTop(!lua_isnil(L, -1));
}

bool LuaFunctionRef::operator==(const LuaFunctionRef& other) const
{
    if (isEmpty() || other.isEmpty())
        return isEmpty() && other.isEmpty();
    if (m_pState != other.m_pState)
        return false;
    if (*m_pRef == *other.m_pRef)
        return true;
    // Different slots can still hold one table, but telling so needs the registry of an open
    // state.
    if (!isStateOpen())
        return false;
    lua_rawgeti(m_pState, LUA_REGISTRYINDEX, *m_pRef);
    lua_rawgeti(m_pState, LUA_REGISTRYINDEX, *other.m_pRef);
    const bool equal = lua_rawequal(m_pState, -1, -2) != 0;
    lua_pop(m_pState, 2);
    return equal;
}
}
