#pragma once

struct lua_State;

namespace LUA_REGISTER
{
// Installs the globals "__s64" and "__u64": the metatables of boxed 64-bit integers, full
// userdata whose first 8 bytes hold the integer, with text, equality and ordering.
void registerInt64Types(lua_State* L);
}
