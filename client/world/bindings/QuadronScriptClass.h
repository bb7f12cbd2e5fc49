#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "Quadron": the client world object's "Instance" and the map switch
// "setCurMap" (map id, a table {x, y, z}). Every script state the game makes opens it.
void openQuadronScriptClass(lua_State* L);
void registerQuadronScriptClass();
}
