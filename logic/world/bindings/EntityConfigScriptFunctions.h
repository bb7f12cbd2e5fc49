#pragma once

struct lua_State;

namespace QUADRON
{
// The static functions of the script class "Entity" that publish the configuration defaults:
// each writes into the table it is given and returns nothing.
int entityGetAllCfg(lua_State* L);
int entityGetAllProp(lua_State* L);
int entityGetAllPropType(lua_State* L);
int entityGetAllPropIndex(lua_State* L);
}
