/*
 * Narrows a Lua number by toFloat's rule; a non-number reads as 0.
 */
#include "engine/script/ScriptFloat.h"

namespace LUA_REGISTER
{
float readFloat(lua_State* L, int idx)
{
    return toFloat(lua_tonumberx(L, idx, nullptr));
}
}
