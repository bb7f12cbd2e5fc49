#pragma once

#include <lua.hpp>

namespace QUADRON
{
// Names the function of a stack frame the way Lua's own traceback does: "function 'string.format'"
// for a value found in the loaded modules within two levels of string keys ("_G." dropped), else
// "%s '%s'" from the calling code (kind, name), else "main chunk", "?" for a native function, or
// "function <source:line>".
class LuaFunctionName
{
public:
    // Fills the frame's details and pushes its name as a string.
    static void push(lua_State* L, lua_Debug& frame);

private:
    static bool pushLoadedName(lua_State* L, lua_Debug& frame);
    static bool findField(lua_State* L, int objectIndex, int level);
};
}
