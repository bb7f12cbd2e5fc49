#pragma once

#include "client/input/InputRecords.h"

struct lua_State;

namespace QUADRON
{
// The events that scripts hand to the input system as plain tables: {type, subtype, position =
// {x, y}} for the mouse, {type, subtype, code} for keys and {type, subtype, touches = {{id,
// position}, ...}} for touches. A missing field reads 0; a "position" that is present but no
// table reads as the invalid point (the largest float twice); "touches" (a table) runs from 1
// to the first missing index. The table is read as Lua reads it (its metamethods run), so call these
// where a Lua error can be raised.
namespace InputScriptTables
{
// The "type" of the table at idx, 0 when it is missing or no number, or the value is no table.
std::int32_t readType(lua_State* L, int idx);
MouseInput readMouse(lua_State* L, int idx);
KeyboardInput readKeyboard(lua_State* L, int idx);
TouchScreenInput readTouchScreen(lua_State* L, int idx);
}
}
