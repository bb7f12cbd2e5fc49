#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "PlatformUtil": the platform the scripts know, the console's text colour and
// the clipboard.
void openPlatformUtilScriptClass(lua_State* L);
}
