#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "HingeConstraint" with its twelve methods.
void openHingeConstraintScriptClass(lua_State* L);
}
