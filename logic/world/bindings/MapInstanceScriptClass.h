#pragma once

struct lua_State;

namespace QUADRON
{
struct RayTestResult;

// The script class "MapInstance": its block operations, settings, regions and queries.
void openMapInstanceScriptClass(lua_State* L);
void openMapInstanceQueryScripts(lua_State* L);
void openMapInstanceChunkScripts(lua_State* L);
// Fills the table on the top with what "rayCast" tells of a hit; nothing when none was found.
void pushRayCastResult(lua_State* L, bool found, const RayTestResult& hit);
// Adds "getMap" to the script class "Scene".
void openSceneMapScriptEntry(lua_State* L);
}
