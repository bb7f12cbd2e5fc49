#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "SliderConstraint" with its five methods.
void openSliderConstraintScriptClass(lua_State* L);
}
