#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "ImageComparer": the static compareStructural(pathA, pathB, mode).
void openImageComparerScriptClass(lua_State* L);
}
