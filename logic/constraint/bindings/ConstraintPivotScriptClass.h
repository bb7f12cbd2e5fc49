#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "ConstraintPivot": "setWorldPos" and "position".
void openConstraintPivotScriptClass(lua_State* L);
}
