#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "SceneUIClient" under "SceneUI" with its three methods, for the client's
// registration list.
void openSceneUIClientScriptClass(lua_State* L);
}
