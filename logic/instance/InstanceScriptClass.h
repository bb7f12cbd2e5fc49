#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "Instance" on the state, linked to its parent class "PropertySet".
void openInstanceScriptClass(lua_State* L);
// Appends one registration entry per bound name of "Instance", in their fixed order.
void addInstanceScriptEntries();
}
