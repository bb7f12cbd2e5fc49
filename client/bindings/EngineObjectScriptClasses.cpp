#include "client/bindings/EngineObjectScriptClasses.h"

#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/effect/EffectSystem.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace GameClient
{
namespace
{
using ZEPH::RenderExperimentSwitch;

RenderExperimentSwitch* renderExperimentSwitch() { return RenderExperimentSwitch::Instance(); }
}

void openRenderExperimentSwitchScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<RenderExperimentSwitch>("RenderExperimentSwitch", L)
        .staticFunction<&renderExperimentSwitch>("Instance")
        .method("setDrawCallDisabled", &RenderExperimentSwitch::setDrawCallDisabled)
        .method("setMinimumGeometry", &RenderExperimentSwitch::setMinimumGeometry)
        .method("setColorBlendDisabled", &RenderExperimentSwitch::setColorBlendDisabled)
        .method("setZTestDisabled", &RenderExperimentSwitch::setZTestDisabled)
        .method("setZWriteDisabled", &RenderExperimentSwitch::setZWriteDisabled)
        .method("setUseSmallTexture", &RenderExperimentSwitch::setUseSmallTexture)
        .method("setUseSmallViewport", &RenderExperimentSwitch::setUseSmallViewport)
        .method("setUseSimpleVS", &RenderExperimentSwitch::setUseSimpleVS)
        .method("setUseSimpleFS", &RenderExperimentSwitch::setUseSimpleFS)
        .method("setUseSmallVBO", &RenderExperimentSwitch::setUseSmallVBO)
        .method("setClearColorDisabled", &RenderExperimentSwitch::setClearColorDisabled);
}

void openEffectSystemScriptClass(lua_State* L)
{
    using ZEPH::EffectSystem;
    LUA_REGISTER::class_def<EffectSystem>("EffectSystem", L)
        .method("getEffectTimeLength", &EffectSystem::getEffectTimeLength)
        .method("setScaleTime", &EffectSystem::setScaleTime)
        .method("getScaleTime", &EffectSystem::getScaleTime);
}

void openGizmoScriptClasses(lua_State* L)
{
    using ZEPH::GizmoTransformBase;
    LUA_REGISTER::class_def<GizmoTransformBase>("GizmoTransformBase", L)
        .method("setPosition", &GizmoTransformBase::setPosition)
        .method("setVisible", &GizmoTransformBase::setVisible)
        .method("setRotationXYZ", &GizmoTransformBase::setRotationXYZ);
}
}
