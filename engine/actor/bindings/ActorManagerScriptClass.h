#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "ActorManager": ActorManager.Instance(), getActorDefaultBodyPart (a table
// from master name to body-part name), GetStaticMaterial_Part (a material counted while its
// proxy lives), createMergeActor (always 0) and getMergeActorMembers.
void openActorManagerScriptClass(lua_State* L);
// Adds the class to the registration entries of every new Lua state; once.
void registerActorManagerScriptClass();
}
