#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "WorldConfig": the statics "Load" (the text of a "setting.json") and "Print".
void openWorldConfigScriptClass(lua_State* L);
}
