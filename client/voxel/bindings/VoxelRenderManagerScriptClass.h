#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "VoxelRenderManager": the static "Instance" and the switches "setUsedWire"
// and "setCastShadow", which change nothing in the terrain drawing.
void openVoxelRenderManagerScriptClass(lua_State* L);
}
