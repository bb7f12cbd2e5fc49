#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <array>
#include <limits>

struct lua_State;

namespace LUA_REGISTER
{
// Vectors and quaternions reach scripts as plain tables with named fields. The invalid value,
// every component 3.4028235e38, stands for "no value": the readers give it for anything that is
// not a table, and the pushes turn a vector holding such a component (or a NaN) into nil.
inline constexpr float InvalidComponent = std::numeric_limits<float>::max();

// Fields "x", "y" (then "z", "w"), read with metamethods: nil gives 0, a number or numeric
// string its value, anything else 0.
ZEPH::Vector2 readVector2(lua_State* L, int idx);
ZEPH::Vector3 readVector3(lua_State* L, int idx);
ZEPH::Vector4 readVector4(lua_State* L, int idx);
// Fields "w", "x", "y", "z"; a missing "w" is 1.
ZEPH::Quaternion readQuaternion(lua_State* L, int idx);

// Nil for an invalid vector; else {x, y} or {x, y, z} with the metatable of the global
// "Vector2" or "Vector3" (none when that global is no table).
void pushVector2Table(lua_State* L, const ZEPH::Vector2& value);
void pushVector3Table(lua_State* L, const ZEPH::Vector3& value);
// Nil for an invalid vector; else {x, y, z, w} without metatable (scripts have no Vector4 class).
void pushVector4Table(lua_State* L, const ZEPH::Vector4& value);
// Nil for an invalid quaternion; else {w, x, y, z} with the metatable of the global "Quaternion".
void pushQuaternionTable(lua_State* L, const ZEPH::Quaternion& value);

// A colour from the array part {r, g, b, a}: a nil element is 0, a nil alpha 1. A value that Lua
// cannot index raises Lua's indexing error.
ZEPH::Color readColor(lua_State* L, int idx);
// The array {1 = first, ..., 4 = fourth}, no metatable.
void pushFloat4Array(lua_State* L, float first, float second, float third, float fourth);
// Four numbers (a rectangle left, top, right, bottom) from the array part: a nil element is 0.
// A value that Lua cannot index raises Lua's indexing error.
std::array<float, 4> readFloat4Array(lua_State* L, int idx);

// Fields "left", "top", "right", "bottom" (nil ones 0); a value that is not a table is all zeros.
ZEPH::Rect readRectf(lua_State* L, int idx);
// The table {left, top, right, bottom}, no metatable.
void pushRectTable(lua_State* L, const ZEPH::Rect& value);
}
