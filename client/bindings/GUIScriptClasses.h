#pragma once

struct lua_State;

namespace GameClient
{
// What the sample's scripts use of the engine GUI's script classes, under the classes' script
// names: "GUIWindowManager" (Instance, LoadWindowFromFile, and LoadWindowFromJSON, which loads
// as LoadWindowFromFile does), "GUISystem" (Instance, GetRootWindow and its three setters), "GUIWindow"
// (GUIWindowScriptClass.h), "GUIImageset" (setPreparing), "GUIIrregular",
// "Touch" and "GUIActorWindow". Windows travel by handle; a stale one raises an error.
void openGUIScriptClasses(lua_State* L);
// Adds the classes to the registration entries of every new Lua state; once.
void registerGUIScriptClasses();
}
