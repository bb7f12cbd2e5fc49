#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "SpringConstraint"; opened by the class registration.
void openSpringConstraintScriptClass(lua_State* L);
}
