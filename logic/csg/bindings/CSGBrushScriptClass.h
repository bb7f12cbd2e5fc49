#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "CSGBrush": brushes reach scripts as shared objects of this class, which
// scripts hold and pass back; collecting one releases the script's share. It has no names of
// its own. registerCSGBrushScriptClass adds its entry to the script classes once; the entry
// builds the class on a state.
void registerCSGBrushScriptClass();
void openCSGBrushScriptClass(lua_State* L);
}
