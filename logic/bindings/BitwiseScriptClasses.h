#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes "Bitwise32" and "Bitwise64": And, Or, Xor, Not, Sl and Sr on integers cut
// to 32 or 64 bits, the results read as signed patterns.
void openBitwise32ScriptClass(lua_State* L);
void openBitwise64ScriptClass(lua_State* L);
}
