#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "RodConstraint"; opened by the class registration.
void openRodConstraintScriptClass(lua_State* L);
}
