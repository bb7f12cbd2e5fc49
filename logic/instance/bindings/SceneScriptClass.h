#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "Scene" on the state: the scene's groups, terrain, gravity and fields.
// Scripts hold scenes as non-owning references.
void openSceneScriptClass(lua_State* L);
}
