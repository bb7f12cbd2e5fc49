#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "CSGShape" under the script class of BasePart, with its methods.
void openCSGShapeScriptClass(lua_State* L);
}
