#pragma once

struct lua_State;

namespace GameClient
{
// The client's bridge to the GUI library for scripts, class "GUIManager": six statics (the
// instance, the library's window manager, and the logical-to-screen conversions of the library's
// Rectf and Vector2f tables), then the manager's members, which act only while the manager runs
// the library. Sizes are engine vectors {x, y}.
void openGUIManagerScriptClass(lua_State* L);
}
