#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes "ControlBase", "PlayerControl" and "DynamicPlayerControl" (no `new`).
void openControlScriptClasses(lua_State* L);
// Adds them to every new script state, once.
void registerControlScriptClasses();
}
