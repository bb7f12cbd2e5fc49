#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "WorldUINode" under the script class of MovableNode, with its methods.
void openWorldUINodeScriptClass(lua_State* L);
}
