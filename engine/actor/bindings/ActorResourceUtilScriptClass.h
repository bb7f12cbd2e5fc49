#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "ActorResourceUtil": its one static function lists the local paths of every
// file an actor needs.
void openActorResourceUtilScriptClass(lua_State* L);
}
