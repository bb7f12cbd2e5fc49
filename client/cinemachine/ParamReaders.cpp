/*
 * Reads small float vectors from a field of a script table straight into the caller's storage, so
 * absent components keep their defaults.
 */
#include "client/cinemachine/ParamReaders.h"

#include "engine/script/LuaFunctionRef.h"

namespace Cinemachine
{
void readVector2(const LUA_REGISTER::LuaFunctionRef& table, const char* name, float out[2])
{
    const LUA_REGISTER::LuaFunctionRef vector = table.getField(name);
    vector.getNumberAt(1, out[0]);
    vector.getNumberAt(2, out[1]);
}

void readVector3(const LUA_REGISTER::LuaFunctionRef& table, const char* name, float out[3])
{
    static constexpr const char* Names[3] = {"x", "y", "z"};
    const LUA_REGISTER::LuaFunctionRef vector = table.getField(name);
    // Lua elements count from 1, and an element wins over its named key: {4, y = 7} sets x to 4
    // and y to 7 and leaves z.
    for (int k = 0; k < 3; ++k)
        if (!vector.getNumberAt(k + 1, out[k]))
            vector.getNumberField(Names[k], out[k]);
}
}
