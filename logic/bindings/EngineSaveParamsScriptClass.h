#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "EngineSaveParams": "instanceID", "key" and "value" of a script-owned copy.
void openEngineSaveParamsScriptClass(lua_State* L);
}
