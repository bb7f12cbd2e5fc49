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

// The board keys its queues by a view of the name; scripts hand it a text.
bool getRenderQueueEnable(const RenderExperimentSwitch& board, const ZEPH::String& name)
{
    return board.getRenderQueueEnable(name);
}

void setRenderQueueEnable(RenderExperimentSwitch& board, const ZEPH::String& name, bool enable)
{
    board.setRenderQueueEnable(name, enable);
}
}

void openRenderExperimentSwitchScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<RenderExperimentSwitch>("RenderExperimentSwitch", L)
        .staticFunction<&renderExperimentSwitch>("Instance")
        .method("isDrawCallDisabled", &RenderExperimentSwitch::isDrawCallDisabled)
        .method("setDrawCallDisabled", &RenderExperimentSwitch::setDrawCallDisabled)
        .method("isMinimumGeometry", &RenderExperimentSwitch::isMinimumGeometry)
        .method("setMinimumGeometry", &RenderExperimentSwitch::setMinimumGeometry)
        .method("isColorBlendDisabled", &RenderExperimentSwitch::isColorBlendDisabled)
        .method("setColorBlendDisabled", &RenderExperimentSwitch::setColorBlendDisabled)
        .method("isZTestDisabled", &RenderExperimentSwitch::isZTestDisabled)
        .method("setZTestDisabled", &RenderExperimentSwitch::setZTestDisabled)
        .method("isZWriteDisabled", &RenderExperimentSwitch::isZWriteDisabled)
        .method("setZWriteDisabled", &RenderExperimentSwitch::setZWriteDisabled)
        .method("isUseSmallTexture", &RenderExperimentSwitch::isUseSmallTexture)
        .method("setUseSmallTexture", &RenderExperimentSwitch::setUseSmallTexture)
        .method("isUseSmallViewport", &RenderExperimentSwitch::isUseSmallViewport)
        .method("setUseSmallViewport", &RenderExperimentSwitch::setUseSmallViewport)
        .method("isUseSimpleVS", &RenderExperimentSwitch::isUseSimpleVS)
        .method("setUseSimpleVS", &RenderExperimentSwitch::setUseSimpleVS)
        .method("isUseSimpleFS", &RenderExperimentSwitch::isUseSimpleFS)
        .method("setUseSimpleFS", &RenderExperimentSwitch::setUseSimpleFS)
        .method("isUseSmallVBO", &RenderExperimentSwitch::isUseSmallVBO)
        .method("setUseSmallVBO", &RenderExperimentSwitch::setUseSmallVBO)
        .method("isClearColorDisabled", &RenderExperimentSwitch::isClearColorDisabled)
        .method("setClearColorDisabled", &RenderExperimentSwitch::setClearColorDisabled)
        .staticFunction<&setRenderQueueEnable>("setRenderQueueEnable")
        .staticFunction<&getRenderQueueEnable>("getRenderQueueEnable");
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
