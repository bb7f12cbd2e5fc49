#pragma once

struct lua_State;

namespace GameClient
{
// The script class "GUIWindowFactory": the process-wide window factory (Instance), with
// "create", "registry" (a copy the script owns) and "registerWindowType", which makes a Lua
// function the creator of a window type. The factory outlives every script state, the creators
// do not: those registered from a state are removed when it closes, so a later create of their
// type fails as for a type never registered, without calling into the closed state.
void openGUIWindowFactoryScriptClass(lua_State* L);
}
