/*
 * Reads single numbers and flags out of a referenced table. Each reader leaves the table and the
 * raw element above it on the stack, and readPresentTop tests the element, converts it and drops
 * the pair. Without a table nothing was pushed, so the early returns pop nothing.
 */
#include "engine/script/LuaFunctionRef.h"

namespace LUA_REGISTER
{
namespace
{
// Reads the value on the top of L (a raw read of the table below it), then drops both.
template <typename Read>
bool readPresentTop(lua_State* L, Read read)
{
    const bool present = !lua_isnil(L, -1);
    if (present)
        read(L);
    // The reader must leave the stack level, or these two pops would take the wrong values.
    lua_pop(L, 2);
    return present;
}

void readTopNumber(lua_State* L, float& out) { out = static_cast<float>(lua_tonumber(L, -1)); }
}

bool LuaFunctionRef::getNumberField(const char* name, float& out) const
{
    lua_State* L = pushTable();
    if (L == nullptr)
        return false;
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    return readPresentTop(L, [&out](lua_State* state) { readTopNumber(state, out); });
}

bool LuaFunctionRef::getNumberAt(lua_Integer index, float& out) const
{
    lua_State* L = pushTable();
    if (L == nullptr)
        return false;
    lua_rawgeti(L, -1, index);
    return readPresentTop(L, [&out](lua_State* state) { readTopNumber(state, out); });
}

bool LuaFunctionRef::getFlagField(const char* name, bool& out) const
{
    lua_State* L = pushTable();
    if (L == nullptr)
        return false;
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    return readPresentTop(L, [&out](lua_State* state) {
        // The strings "0" and "x" both count as 0 here and give false; "2" gives true.
        out = lua_isboolean(state, -1) ? lua_toboolean(state, -1) != 0 : lua_tonumber(state, -1) != 0.0;
    });
}
}
