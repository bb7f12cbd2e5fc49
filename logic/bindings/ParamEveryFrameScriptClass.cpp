#include "logic/bindings/ParamEveryFrameScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/bindings/ParamEveryFrameRecords.h"

namespace QUADRON
{
namespace
{
// Destroy's record: a destroyed one, or any value that is no record, is none.
struct RecordToDestroy
{
    ZEPH::paramEveryFrame* record;
};

void destroyRecord(RecordToDestroy argument) { ParamEveryFrameRecords::destroy(argument.record); }
}
}

template <>
struct LUA_REGISTER::LuaValue<QUADRON::RecordToDestroy>
{
    static QUADRON::RecordToDestroy read(lua_State* L, int idx)
    {
        return {ObjectConversion<ZEPH::paramEveryFrame>::tryRead(L, idx)};
    }
};

namespace QUADRON
{
void openParamEveryFrameScriptClass(lua_State* L)
{
    using ZEPH::paramEveryFrame;
    LUA_REGISTER::class_def<paramEveryFrame>("paramEveryFrame", L)
        .staticFunction("Create", &ParamEveryFrameRecords::create)
        .staticFunction("Destroy", &destroyRecord)
        .variable("AttractTargetPos", &paramEveryFrame::AttractTargetPos)
        .variable("TrackMoveDis", &paramEveryFrame::TrackMoveDis)
        .variable("lifeTimeCounter", &paramEveryFrame::lifeTimeCounter)
        .variable("VelocityFactor", &paramEveryFrame::VelocityFactor);
}
}
