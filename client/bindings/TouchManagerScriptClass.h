#pragma once

struct lua_State;

namespace GameClient
{
// "TouchManager", the engine's registry of the fingers handlers took (no `new`).
void openTouchManagerScriptClass(lua_State* L);
}
