#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "Material": materials cloned from templates, their render and sampler
// states, textures per unit, render level and shader parameters. Scripts hold materials by
// counted reference.
void openMaterialScriptClass(lua_State* L);
}
