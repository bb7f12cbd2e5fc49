#pragma once

struct lua_State;

namespace GameClient
{
// "GUIEditBox", the engine GUI's text field, and "GUIActorWindow", the window that shows an
// actor, both parented to "GUIWindow" with "new" (type, name) and self by checked handle; and
// "GUIEditBoxImpl", the edit box's platform side, no constructor, reached through
// getEditBoxImpl as a non-owning object whose every name runs the platform's override. Its text
// parameters pass the script's bytes as they are, nil as no text.
void openGUIEditBoxScriptClass(lua_State* L);
void openGUIEditBoxImplScriptClass(lua_State* L);
void openGUIActorWindowScriptClass(lua_State* L);
}
