#pragma once

#include <array>

struct lua_State;

namespace LUA_REGISTER
{
// GUI geometry as script tables: a unified dimension is the array {scale, offset}, a unified
// vector the array {x, y} of two of them, a unified rectangle the record {min = vector,
// max = vector}. The readers leave the stack as they found it; a value Lua cannot index (nil, a
// number, a boolean) raises Lua's own indexing error, and a string reads as zeros.

// {scale, offset} of the argument: element 1 and element 2 (nil or no number gives 0).
std::array<float, 2> readUDimArray(lua_State* L, int idx);
// The eight floats min x scale, min x offset, min y scale, min y offset, then the same of max;
// every missing or nil part is 0.
std::array<float, 8> readURectRecord(lua_State* L, int idx);

void pushUDimArray(lua_State* L, float scale, float offset);
// {{xScale, xOffset}, {yScale, yOffset}}.
void pushUVector2Array(lua_State* L, const std::array<float, 4>& dims);
// {width = {scale, offset}, height = {scale, offset}}.
void pushUSizeRecord(lua_State* L, const std::array<float, 4>& dims);
// {min = {{..}, {..}}, max = {{..}, {..}}} in readURectRecord's order.
void pushURectRecord(lua_State* L, const std::array<float, 8>& dims);
// {width = first, height = second} or {x = first, y = second}, no metatable.
void pushNumberPair(lua_State* L, const char* first, float firstValue, const char* second, float secondValue);
// {r = red, g = green, b = blue}: the form of a colour rectangle, whose top-left corner it gives.
void pushRGBRecord(lua_State* L, float red, float green, float blue);
// Fields "r", "g", "b" (missing or no number gives 0).
std::array<float, 3> readRGBRecord(lua_State* L, int idx);
}
