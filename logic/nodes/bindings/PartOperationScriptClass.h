#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "PartOperation" under the script class of CSGShape, with its methods.
void openPartOperationScriptClass(lua_State* L);
}
