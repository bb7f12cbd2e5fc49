#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "PartMaterialManager": the static "Instance" (never nil) and the static
// getMaterialByType(), the actor manager's
// shared part material (second texture coordinates, transparent) of the current render quality,
// held by the script's proxy. Arguments are not read.
void openPartMaterialManagerScriptClass(lua_State* L);
}
