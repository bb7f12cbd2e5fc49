#pragma once

struct lua_State;

namespace GameClient
{
// The engine GUI's window classes under their script names: "GUIWindow" (GUIWindowScriptClass.h),
// "GUIWindowManager" (creating, loading, cloning, writing and destroying windows; LoadWindowFromJSON
// and LoadWindowFromFile are one operation, held to the game's folders), "GUISystem"
// (GUISystemScriptClass.h), "GUIImageset" (setPreparing), the widgets "GUIBubbleContain",
// "GUIBubbleContainEx", "GUIListBox", "GUIListHorizontalBox", "GUIIrregular" and
// "GUIActorWindow", and "Touch". Windows travel by handle; a stale one raises an error.
void openGUIScriptClasses(lua_State* L);
// Adds these classes and the services of GUIServiceScriptClasses.h to the registration entries
// of every new Lua state; once.
void registerGUIScriptClasses();
}
