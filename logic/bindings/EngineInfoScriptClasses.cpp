/*
 * Exposes engine statistics to Lua through three independent openers, which the engine's entry
 * list adds at separate places. They bind functions only and no fields, so scripts get no name
 * here for writing a figure directly.
 */
#include "logic/bindings/EngineInfoScriptClasses.h"

#include "engine/debug/MemoryProfiler.h"
#include "engine/root/FrameState.h"
#include "engine/script/class_def.h"
#include "engine/system/SystemInfo.h"

namespace QUADRON
{
// Only getters on an object are bound, with no Create or Instance among them, so a script must be
// handed a FrameState by some other binding before these names are of use.
void openFrameStateScriptClass(lua_State* L)
{
    using ZEPH::FrameState;
    LUA_REGISTER::class_def<FrameState>("FrameState", L)
        .method("getTextureSizeInBytes", &FrameState::getTextureSizeInBytes)
        .method("getVertexSize", &FrameState::getVertexSize)
        .method("getVertexNum", &FrameState::getVertexNum)
        .method("getDrawCalls", &FrameState::getDrawCalls)
        .method("getLockTimes", &FrameState::getLockTimes)
        .method("getTriangleNum", &FrameState::getTriangleNum)
        .method("getActorBoneNum", &FrameState::getActorBoneNum)
        .method("getActorNumHighRender", &FrameState::getActorNumHighRender)
        .method("getStaticObjectNum", &FrameState::getStaticObjectNum)
        .method("getSwitchShaderTimes", &FrameState::getSwitchShaderTimes)
        .method("getFps", &FrameState::getFps)
        .method("getActorNum", &FrameState::getActorNum)
        .method("getGlobalObjectNum", &FrameState::getGlobalObjectNum);
}

// Instance is the way in: a script calls it on the class, then asks the object it returns for
// counts and sizes.
void openMemoryProfilerScriptClass(lua_State* L)
{
    using ZEPH::MemoryProfiler;
    LUA_REGISTER::class_def<MemoryProfiler>("MemoryProfiler", L)
        .staticFunction<&MemoryProfiler::Instance>("Instance")
        .method("getCount", &MemoryProfiler::getCount)
        .method("getMemorySize", &MemoryProfiler::getMemorySize);
}

// The sole entry is static, so scripts call memLog on the class without an object.
void openSystemInfoScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::SystemInfo>("SystemInfo", L).staticFunction<&ZEPH::SystemInfo::memLog>("memLog");
}
}
