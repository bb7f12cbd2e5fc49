#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "LogUtil": the log's levels by name, the engine and script log switches, the
// longest message and the named trace logs.
void openLogUtilScriptClass(lua_State* L);
}
