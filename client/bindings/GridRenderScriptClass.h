#pragma once

struct lua_State;

namespace GameClient
{
// The script class "GridRender" under "SimpleGeometryRenderer", whose line members scripts call
// on it from "grid_lua_render": the static "Instance" (nil outside the client world) and the
// switch of the selected colliders' outlines.
void openGridRenderScriptClass(lua_State* L);
}
