#pragma once

#include "engine/gui/GUIString.h"
#include "engine/script/LuaValue.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace LUA_REGISTER
{
// Engine GUI text reaches scripts as UTF-8 and comes back up to its first zero byte (a number as
// its Lua text, a value without text as empty), decoded by the GUI string's own rules.
template <>
struct LuaValue<ZEPH::GUIString>
{
    static ZEPH::GUIString read(lua_State* L, int idx)
    {
        ZEPH::GUIString text;
        if (const char* bytes = lua_tolstring(L, idx, nullptr))
            text.assign(bytes, std::strlen(bytes));
        return text;
    }
    // From a copy: c_str changes the string it is called on.
    static void push(lua_State* L, const ZEPH::GUIString& value)
    {
        ZEPH::GUIString copy(value);
        lua_pushstring(L, copy.c_str());
    }
};

template <>
struct LuaValue<std::vector<ZEPH::GUIString>>
{
    static std::vector<ZEPH::GUIString> read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const lua_Integer length = readArrayLength(L, idx, "a list of texts");
        std::vector<ZEPH::GUIString> texts;
        if (length > 0)
            texts.reserve(static_cast<std::size_t>(std::min(length, MaxReservedElements)));
        for (lua_Integer i = 1; i <= length; ++i)
        {
            lua_geti(L, idx, i);
            texts.push_back(LuaValue<ZEPH::GUIString>::read(L, -1));
            lua_pop(L, 1);
        }
        return texts;
    }
    static void push(lua_State* L, const std::vector<ZEPH::GUIString>& value) { pushArray(L, value); }
};
}
