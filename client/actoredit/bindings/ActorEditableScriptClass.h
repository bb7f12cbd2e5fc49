#pragma once

struct lua_State;

namespace Editor
{
// The script class "ActorEditable": "new"(name, visible) makes an editor that the script value
// owns, and its methods in their registration order.
void openActorEditableScriptClass(lua_State* L);
}
