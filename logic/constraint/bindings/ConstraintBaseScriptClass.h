#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "ConstraintBase" with its thirteen methods.
void openConstraintBaseScriptClass(lua_State* L);
}
