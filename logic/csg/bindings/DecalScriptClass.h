#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "Decal" under the script class of Instance, with its six methods.
void openDecalScriptClass(lua_State* L);
}
