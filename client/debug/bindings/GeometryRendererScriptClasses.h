#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes of the debug line renderers: "SimpleGeometryRenderer" (its eight drawing
// members) and "DrawRender" (the scripts' line renderer, which finds them through its parent).
void openSimpleGeometryRendererScriptClass(lua_State* L);
void openDrawRenderScriptClass(lua_State* L);
}
