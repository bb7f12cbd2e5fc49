/*
 * Finds a readable name for a stack frame by searching the loaded modules for its function and
 * falling back to the frame's own details. push adds exactly one string to the Lua stack.
 */
#include "logic/scriptlib/profiler/LuaFunctionName.h"

#include <cstring>

namespace QUADRON
{
void LuaFunctionName::push(lua_State* L, lua_Debug& frame)
{
    lua_getinfo(L, "Sln", &frame);
    if (pushLoadedName(L, frame))
    {
        lua_pushfstring(L, "function '%s'", lua_tostring(L, -1));
        lua_remove(L, -2);
    }
    else if (*frame.namewhat != '\0')
        lua_pushfstring(L, "%s '%s'", frame.namewhat, frame.name);
    else if (*frame.what == 'm')
        lua_pushliteral(L, "main chunk");
    else if (*frame.what == 'C')
        lua_pushliteral(L, "?");
    else
        lua_pushfstring(L, "function <%s:%d>", frame.short_src, frame.linedefined);
}

bool LuaFunctionName::pushLoadedName(lua_State* L, lua_Debug& frame)
{
    const int top = lua_gettop(L);
    // Pushes the function itself at top + 1, the slot findField compares against and the name
    // later replaces.
    lua_getinfo(L, "f", &frame);
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    if (!findField(L, top + 1, 2))
    {
        lua_settop(L, top);
        return false;
    }
    const char* name = lua_tostring(L, -1);
    if (std::strncmp(name, "_G.", 3) == 0)
    {
        lua_pushstring(L, name + 3);
        lua_remove(L, -2);
    }
    lua_copy(L, -1, top + 1);
    lua_settop(L, top + 1);
    return true;
}

// Leaves the dotted key path of the object on the stack in place of the searched table.
bool LuaFunctionName::findField(lua_State* L, int objectIndex, int level)
{
    // The level bounds the recursion, which also ends it for tables that contain themselves, as _G
    // does.
    if (level == 0 || !lua_istable(L, -1))
        return false;
    lua_pushnil(L);
    while (lua_next(L, -2))
    {
        if (lua_type(L, -2) == LUA_TSTRING)
        {
            // Raw comparison, so no script metamethod runs during the search.
            if (lua_rawequal(L, objectIndex, -1))
            {
                lua_pop(L, 1);
                return true;
            }
            if (findField(L, objectIndex, level - 1))
            {
                // The stack holds key, value and inner path. Dropping the value and slipping in
                // the dot lets the concatenation make, say, "string.format".
                lua_remove(L, -2);
                lua_pushliteral(L, ".");
                lua_insert(L, -2);
                lua_concat(L, 3);
                return true;
            }
        }
        // Removes the value but keeps the key, which lua_next needs for its next step.
        lua_pop(L, 1);
    }
    return false;
}
}
