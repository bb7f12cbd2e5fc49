#pragma once

struct lua_State;

namespace GameClient
{
// The engine GUI's widgets that hold and move other windows, under their script names, each
// parented to "GUIWindow": "GUIGridView" (its items in a "<name>-Container" child made on first
// need), "GUIScrollCard", "GUIBubbleContain", "GUIInputBox" and "GUISceneMap". "new" (type,
// name) makes a detached widget owned by its value; members take self and window arguments by
// checked handle only. The virtual members bound again run the widget's own override.
void openGUIGridViewScriptClass(lua_State* L);
void openGUIScrollCardScriptClass(lua_State* L);
void openGUIBubbleContainScriptClass(lua_State* L);
void openGUIInputBoxScriptClass(lua_State* L);
void openGUISceneMapScriptClass(lua_State* L);
}
