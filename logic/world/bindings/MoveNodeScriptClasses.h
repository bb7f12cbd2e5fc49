#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes of the move controllers, opened in every new script state by the
// controllers' class registration. None binds "new": controllers are made by class name.
void openMoveBaseScriptClass(lua_State* L);
void openPlayerMoveScriptClass(lua_State* L);
void openDynamicPlayerMoveScriptClass(lua_State* L);
void openDynamicCustomPlayerMoveScriptClass(lua_State* L);
}
