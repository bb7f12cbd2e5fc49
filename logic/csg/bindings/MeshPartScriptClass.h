#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "MeshPart" under the script class of CSGShape, with its methods.
void openMeshPartScriptClass(lua_State* L);
}
