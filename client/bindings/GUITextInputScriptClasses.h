#pragma once

struct lua_State;

namespace GameClient
{
// Text entry in scripts: "GUIMultiLineEdit", parented to "GUIEditBox", with "new" (type, name)
// and self by checked handle; and "EditBoxImplWin", parented to "GUIEditBoxImpl", the typing of
// this platform, whose "new" (editBox) makes an implementation the value owns, tied to the box
// by its handle: the box keeps its own, and once it has gone the value types into nothing.
void openGUIMultiLineEditScriptClass(lua_State* L);
void openEditBoxImplWinScriptClass(lua_State* L);
// The globals "__createSystemEditBox" (editBox) -> "EditBoxImplWin", an implementation for the box
// that no value owns, and "__destroySystemEditBox" (impl), which deletes one of those and retires
// the value passed; any other implementation is left alone with a logged error.
void openCreateSystemEditBoxGlobal(lua_State* L);
void openDestroySystemEditBoxGlobal(lua_State* L);
}
