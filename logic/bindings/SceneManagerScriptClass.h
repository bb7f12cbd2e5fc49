#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "SceneManager": creating, finding and releasing the scenes of maps.
void openSceneManagerScriptClass(lua_State* L);
}
