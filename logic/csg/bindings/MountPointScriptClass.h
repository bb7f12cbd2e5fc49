#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "MountPoint" under the script class of Instance, with "attach".
void openMountPointScriptClass(lua_State* L);
}
