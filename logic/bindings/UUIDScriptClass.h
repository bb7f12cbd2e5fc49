#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "UUID": random version-4 identifiers, values that scripts own, and their text.
void openUUIDScriptClass(lua_State* L);
}
