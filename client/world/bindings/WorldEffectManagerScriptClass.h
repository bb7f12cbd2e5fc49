#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "WorldEffectManager": the static "Instance" (nil while there is none) and the
// simple effects' makers, lookup and forgetting, whose records come as "SimpleEffect" objects;
// an effect a script makes is charged to its state while it stands.
void openWorldEffectManagerScriptClass(lua_State* L);
}
