#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes of the client scene: "SceneManagerClient" (child of "SceneManager"), with
// the current scene, part moves and gizmos, and "SceneClient" (child of "Scene"), with the screen
// area pick and part placing.
void openSceneManagerClientScriptClass(lua_State* L);
void openSceneClientScriptClass(lua_State* L);
}
