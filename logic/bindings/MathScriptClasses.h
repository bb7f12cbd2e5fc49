#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes of the engine's value types: "NVector2", "NVector3", "NVector4" and
// "NQuaternion" (their components and a static Create giving the value's table; the quaternion
// also rotates vectors and is made from two directions or from Euler angles) and "Matrix4",
// which has no names: scripts only pass its values on.
void openNVector2ScriptClass(lua_State* L);
void openNVector3ScriptClass(lua_State* L);
void openNVector4ScriptClass(lua_State* L);
void openNQuaternionScriptClass(lua_State* L);
void openMatrix4ScriptClass(lua_State* L);
}
