#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes that read the engine's own figures: "FrameState" (a copy of a frame's
// statistics), "MemoryProfiler" (the live objects and bytes per kind) and "SystemInfo" (the
// memory log line).
void openFrameStateScriptClass(lua_State* L);
void openMemoryProfilerScriptClass(lua_State* L);
void openSystemInfoScriptClass(lua_State* L);
}
