#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "NavigationMgr" with "getPath" and "getStraightPath".
void openNavigationMgrScriptClass(lua_State* L);
}
