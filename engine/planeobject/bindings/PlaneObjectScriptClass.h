#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "PlaneObject": scripts make planes with the static Create, shared between
// the script's reference and the map that shows them, and set their place, size, colour and
// material.
void openPlaneObjectScriptClass(lua_State* L);
}
