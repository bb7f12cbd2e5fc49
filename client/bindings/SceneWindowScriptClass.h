#pragma once

struct lua_State;

namespace GameClient
{
// Opens the script class "SceneWindow": a library window drawn in the scene, as the GUI manager
// gives it to scripts; no constructor.
void openSceneWindowScriptClass(lua_State* L);
}
