#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "MovableNode" under the script class of Instance, with its methods.
void openMovableNodeScriptClass(lua_State* L);
}
