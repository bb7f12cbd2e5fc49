#pragma once

struct lua_State;

namespace GameClient
{
// The script class "ShellInterface": the 37 operations scripts reach on the object that
// "getShellInterface" of "CGame" gives. Each is bound to the interface's virtual operation, so the
// host shell's override runs where it has one.
void openShellInterfaceScriptClass(lua_State* L);
}
