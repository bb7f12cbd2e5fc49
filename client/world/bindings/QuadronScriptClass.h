#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "Quadron": the client world object's "Instance", the map switch
// "setCurMap" (map id, a table {x, y, z}) and "createMainPlayer" (entity configuration id,
// object id, name). Every script state the game makes opens it.
void openQuadronScriptClass(lua_State* L);
void registerQuadronScriptClass();
}
