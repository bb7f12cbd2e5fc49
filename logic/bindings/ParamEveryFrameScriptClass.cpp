#include "logic/bindings/ParamEveryFrameScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/bindings/ScriptRecords.h"

namespace QUADRON
{
void openParamEveryFrameScriptClass(lua_State* L)
{
    using ZEPH::paramEveryFrame;
    LUA_REGISTER::class_def<paramEveryFrame>("paramEveryFrame", L)
        .staticFunction("Create", &ScriptRecords<paramEveryFrame>::create)
        .staticFunction("Destroy", &destroyRecord<paramEveryFrame>)
        .variable("AttractTargetPos", &paramEveryFrame::AttractTargetPos)
        .variable("TrackMoveDis", &paramEveryFrame::TrackMoveDis)
        .variable("lifeTimeCounter", &paramEveryFrame::lifeTimeCounter)
        .variable("VelocityFactor", &paramEveryFrame::VelocityFactor);
}
}
