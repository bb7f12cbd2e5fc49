#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "RopeConstraint"; opened by the class registration.
void openRopeConstraintScriptClass(lua_State* L);
}
