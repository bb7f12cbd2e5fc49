#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "CSGShapeClient": a table without names, so that values of the class carry
// its name.
void openCSGShapeClientScriptClass(lua_State* L);
}
