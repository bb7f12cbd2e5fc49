#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes "Force" and "Torque" under the script class of Instance, four methods each.
void openForceScriptClass(lua_State* L);
void openTorqueScriptClass(lua_State* L);
}
