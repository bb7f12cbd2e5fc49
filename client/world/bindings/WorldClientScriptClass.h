#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "WorldClient", child of "World". The client world adds its entry to the
// script engine's registration list when it is first built, and opens it on an engine it takes
// over that was set up before.
void openWorldClientScriptClass(lua_State* L);
void openWorldClientScriptClassIfMissing(lua_State* L);
void registerWorldClientScriptClass();
}
