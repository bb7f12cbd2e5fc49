#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "Model" under the script class of MovableNode, with its methods.
void openModelScriptClass(lua_State* L);
}
