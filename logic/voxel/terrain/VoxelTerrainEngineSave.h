#pragma once

struct lua_State;

namespace QUADRON
{
// The script method "engineSaveCallback": a table whose entries 1 to n are script-owned copies
// of the terrain's EngineSaveParams.
int engineSaveCallbackScript(lua_State* L);
}
