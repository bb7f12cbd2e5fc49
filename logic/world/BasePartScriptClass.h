#pragma once

struct lua_State;

namespace QUADRON
{
// Opens the script class "BasePart" under the script class of MovableNode, with its methods.
void openBasePartScriptClass(lua_State* L);
}
