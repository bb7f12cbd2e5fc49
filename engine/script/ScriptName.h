#pragma once

#include "engine/script/LuaValue.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
// A constant text that hot calls hand to scripts on every call (an event's name). Each state
// keeps its Lua string in the registry at the name's own slot, made on the first push there: a
// push is then an integer look-up instead of lua_pushstring's hash and compare of the C text.
// The registry goes with its state, so a new state makes its own string and no closed state's is
// ever read. Only texts are kept this way, never what a script may replace (a global function).
class ScriptName
{
public:
    // Static names only: the slot is taken for the program's life.
    explicit ScriptName(const char* text);
    ScriptName(const ScriptName&) = delete;
    ScriptName& operator=(const ScriptName&) = delete;

    const char* text() const { return m_pText; }

    void push(lua_State* L) const
    {
        if (lua_rawgeti(L, LUA_REGISTRYINDEX, m_nSlot) != LUA_TSTRING) [[unlikely]]
            keep(L);
    }

private:
    // Replaces what the push left on the stack with the text, kept in the slot.
    void keep(lua_State* L) const;

    const char* m_pText;
    lua_Integer m_nSlot;
};

template <>
struct LuaValue<ScriptName>
{
    static void push(lua_State* L, const ScriptName& name) { name.push(L); }
};
}
