#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "VehicleControl" under the script class of Instance, with its six methods.
void openVehicleControlScriptClass(lua_State* L);
}
