#pragma once

struct lua_State;

namespace GameClient
{
// "CEGUIWindow", the script face of the GUI library's window with the program's extensions:
// windows are lent (checked live on every use, with the class of their most derived type), and
// "new"(type, name) makes a bare window the script owns. Its parent link names
// "CEGUINamedElement".
void openCEGUIWindowScriptClass(lua_State* L);
}
