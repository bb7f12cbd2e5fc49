#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "Object" under the script class of MovableNode with its 48 names.
void openObjectScriptClass(lua_State* L);
}
