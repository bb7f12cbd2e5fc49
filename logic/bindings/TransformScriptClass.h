#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "Transform": the engine's affine transform as a script value, opened by two
// registrations that fill one table. The first binds toMatrix4; the second the static build and
// the position, rotation and scale accessors, xform and toLocalTransform. Every transform a
// script receives is a copy of its own.
void openTransformScriptClass(lua_State* L);
void openTransformMembersScriptClass(lua_State* L);
}
