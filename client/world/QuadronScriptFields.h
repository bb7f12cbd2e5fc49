#pragma once

#include "engine/gui/GUISystem.h"
#include "engine/math/Vector2.h"

#include <lua.hpp>

namespace QUADRON::ScriptFields
{
// A field of the table on top of the stack.
inline void setNumber(lua_State* L, const char* key, lua_Number value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

inline void setInteger(lua_State* L, const char* key, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

// A script's logical position in screen pixels; unchanged without a GUI system.
inline ZEPH::Vector2 logicToScreen(const ZEPH::Vector2& logic)
{
    const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    if (gui == nullptr)
        return logic;
    ZEPH::Vector2 screen = logic;
    gui->LogicPositinToScreenPosition(logic, screen);
    return screen;
}
}
