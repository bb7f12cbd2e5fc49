#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "PartModel", child of "ObjectModel".
void openPartModelScriptClass(lua_State* L);
}
