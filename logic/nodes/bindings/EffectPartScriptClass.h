#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "EffectPart" under the script class of MovableNode, with its methods.
void openEffectPartScriptClass(lua_State* L);
}
