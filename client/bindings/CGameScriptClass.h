#pragma once

struct lua_State;

namespace GameClient
{
// The script class "CGame": CGame.Instance() (a proxy that does not own the application
// object, a new one each call) and the application object's script interface.
void openCGameScriptClass(lua_State* L);
// Adds the class to the registration entries of every new Lua state; once.
void registerCGameScriptClass();
}
