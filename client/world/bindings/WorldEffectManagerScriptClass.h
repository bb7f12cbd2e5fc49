#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "WorldEffectManager": the static "Instance" (nil while there is none) and the
// simple effects' makers, lookup and forgetting, whose records come as "SimpleEffect" objects.
void openWorldEffectManagerScriptClass(lua_State* L);
}
