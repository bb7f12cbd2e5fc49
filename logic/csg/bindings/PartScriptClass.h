#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "Part" under the script class of CSGShape, with its methods.
void openPartScriptClass(lua_State* L);
}
