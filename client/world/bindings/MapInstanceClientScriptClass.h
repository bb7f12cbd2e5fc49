#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "MapInstanceClient", child of "MapInstance": light settings, saving and
// baking.
void openMapInstanceClientScriptClass(lua_State* L);
}
