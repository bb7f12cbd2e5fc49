#pragma once

#include "engine/math/Vector3.h"

#include <limits>

namespace LUA_REGISTER
{
class LuaFunctionRef;
}

namespace Cinemachine
{
// Not-set markers, compared with exact equality: a range both of whose bounds are the largest
// float is no range; a vector all of whose components are is no vector.
inline constexpr float NotSet = std::numeric_limits<float>::max();

// When the field is a table: its elements 1 and 2, each only when present.
void readVector2(const LUA_REGISTER::LuaFunctionRef& table, const char* name, float out[2]);
// When the field is a table: per component element k, else "x", "y" or "z", else unchanged.
void readVector3(const LUA_REGISTER::LuaFunctionRef& table, const char* name, float out[3]);
inline void readVector3(const LUA_REGISTER::LuaFunctionRef& table, const char* name, ZEPH::Vector3& out)
{
    readVector3(table, name, &out.x);
}
}
