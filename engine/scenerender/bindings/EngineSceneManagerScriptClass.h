#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "EngineSceneManager": the lighting, virtual lights, tone mapping and light
// baking of the engine's one scene manager, reached through its static Instance. The client's
// light export writes scripts that call these names, so names and argument orders are also a
// stored format.
void openEngineSceneManagerScriptClass(lua_State* L);
}
