#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "World". The world adds its entry to the script engine's registration list
// when it is built, and opens it on an engine it takes over that was set up before.
void openWorldScriptClass(lua_State* L);
void registerWorldScriptClass();
}
