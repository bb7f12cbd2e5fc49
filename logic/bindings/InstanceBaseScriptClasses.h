#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "PropertySet": the named properties of an instance, which "Instance" reaches
// through its first parent link.
void openPropertySetScriptClass(lua_State* L);
// The script class "InstanceGroupInfo": one group membership of an instance, as values.
void openInstanceGroupInfoScriptClass(lua_State* L);
}
