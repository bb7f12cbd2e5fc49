#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "WorldConfig": the statics "Load" (the text of a "setting.json"; refused when
// it would switch the collision filtering under live bodies) and "Print".
void openWorldConfigScriptClass(lua_State* L);
}
