#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "PhysicsWorld": a map's physics world as scripts reach it, with its ray,
// shape-cast and overlap queries and its point joint. registerPhysicsWorldScriptClass adds its
// entry to the script classes once; the entry builds the class on a state.
void registerPhysicsWorldScriptClass();
void openPhysicsWorldScriptClass(lua_State* L);
// For a state set up before the entry was added: builds the class unless the state has it.
void openPhysicsWorldScriptClassIfMissing(lua_State* L);
}
