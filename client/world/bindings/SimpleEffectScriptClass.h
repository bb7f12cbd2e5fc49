#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "SimpleEffect": the fields "mEffectName", "mTemplateName", "mPosition",
// "mDuration" and "mEffect" (the effect system, held without owning it), and "setScale",
// "setParentNode", "setPosition", "setRotation" and "rotate". Scripts get its objects from the
// world-effect manager and hold them by handle, so one kept past its record's removal raises an
// error.
void openSimpleEffectScriptClass(lua_State* L);
}
