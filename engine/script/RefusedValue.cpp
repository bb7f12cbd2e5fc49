#include "engine/log/Log.h"
#include "engine/script/LuaValue.h"

#include <cstdio>
#include <cstring>

namespace LUA_REGISTER
{
void logRefusedValue(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    const char* function = "?";
    int position = idx;
    lua_Debug record{};
    if (lua_getstack(L, 0, &record) != 0 && lua_getinfo(L, "n", &record) != 0)
    {
        if (record.name != nullptr)
            function = record.name;
        // Self is no argument the script wrote.
        if (record.namewhat != nullptr && std::strcmp(record.namewhat, "method") == 0)
            --position;
    }
    // The value as plain text, without its metamethods: a script's __tostring could raise.
    char value[64];
    if (lua_type(L, idx) == LUA_TNUMBER)
        std::snprintf(value, sizeof(value), "%.17g", static_cast<double>(lua_tonumber(L, idx)));
    else
        std::snprintf(value, sizeof(value), "a %s", luaL_typename(L, idx));
    ZEPH_LOG_ERROR("%s: argument #%d (%s) is no value of its enumeration; the call is refused", function, position,
                   value);
}
}
