#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "GlobalProperty": the engine's table of named values through its four typed
// pairs of getters and setters.
void openGlobalPropertyScriptClass(lua_State* L);
}
