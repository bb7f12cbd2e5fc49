#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "CollisionUtil": the boxes of collider and bounding-volume tables.
// registerCollisionUtilScriptClass adds its entry to the script classes once; the entry builds
// the class on a state.
void registerCollisionUtilScriptClass();
void openCollisionUtilScriptClass(lua_State* L);
}
