#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "MapInstance": its block operations and cache settings.
void openMapInstanceScriptClass(lua_State* L);
// Adds "getMap" to the script class "Scene".
void openSceneMapScriptEntry(lua_State* L);
}
