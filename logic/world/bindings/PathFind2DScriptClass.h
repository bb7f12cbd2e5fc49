#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes "PathFind2D" (a map's path finder, reached through the map instance and
// never owned by the script) and "TileMap2d" (a room's map, opaque, without methods).
// registerPathFind2DScriptClasses adds their entry to the script classes once.
void registerPathFind2DScriptClasses();
void openPathFind2DScriptClasses(lua_State* L);
}
