#pragma once

struct lua_State;

namespace GameClient
{
// The engine GUI's lists and scroll containers under their script names, each parented to
// "GUIWindow" only: "GUIListBox", "GUIListHorizontalBox", "GUIScrollablePane",
// "GUIScrolledContainer", "GUIPageView" and "GUITableView". "new" (type, name) makes a detached
// widget owned by its value, which the members refuse; members take self and window arguments
// by checked handle, so a window of another class is refused as self. The index overloads of
// AddItem are "AddItem1"; the flag an AddItem takes after its window is read and, but for the
// horizontal list's AddItem, unused.
void openGUIListBoxScriptClass(lua_State* L);
void openGUIListHorizontalBoxScriptClass(lua_State* L);
void openGUIScrollablePaneScriptClass(lua_State* L);
void openGUIScrolledContainerScriptClass(lua_State* L);
void openGUIPageViewScriptClass(lua_State* L);
void openGUITableViewScriptClass(lua_State* L);
}
