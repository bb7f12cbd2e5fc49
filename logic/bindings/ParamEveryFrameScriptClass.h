#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "paramEveryFrame": a bullet's per-frame record, made by Create, freed only by
// Destroy, its four fields read and written by name.
void openParamEveryFrameScriptClass(lua_State* L);
}
