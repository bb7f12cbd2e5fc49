/*
 * Binds the paramEveryFrame record to Lua: the createRecord and destroyRecord templates handle its
 * lifetime, and its fields are reached as plain member variables. Create is registered with
 * function, the form used for functions that work on the Lua state themselves.
 */
#include "logic/bindings/ParamEveryFrameScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/bindings/ScriptRecords.h"

namespace QUADRON
{
void openParamEveryFrameScriptClass(lua_State* L)
{
    using ZEPH::paramEveryFrame;
    LUA_REGISTER::class_def<paramEveryFrame>("paramEveryFrame", L)
        .function("Create", &createRecord<paramEveryFrame>)
        .staticFunction<&destroyRecord<paramEveryFrame>>("Destroy")
        .variable<&paramEveryFrame::AttractTargetPos>("AttractTargetPos")
        .variable<&paramEveryFrame::TrackMoveDis>("TrackMoveDis")
        .variable<&paramEveryFrame::lifeTimeCounter>("lifeTimeCounter")
        .variable<&paramEveryFrame::VelocityFactor>("VelocityFactor");
}
}
