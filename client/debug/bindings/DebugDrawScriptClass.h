#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "DebugDraw": the static "Instance", the switch accessors and the drawing
// methods of the current debug drawing.
void openDebugDrawScriptClass(lua_State* L);
// Adds it to every Lua state made from now on; once a process.
void registerDebugDrawScriptClass();
}
