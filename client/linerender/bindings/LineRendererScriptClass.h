#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "LineRenderer" under the script class of MovableNode, with its methods.
void openLineRendererScriptClass(lua_State* L);
}
