#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "FilterWord": loading and unloading the sensitive-word list.
void openFilterWordScriptClass(lua_State* L);
}
