#include "client/bindings/EngineObjectScriptClasses.h"

#include "client/bindings/TruncatedNumber.h"
#include "client/gizmo/GizmoLightWorld.h"
#include "client/gizmo/GizmoTransformRotate.h"
#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/effect/EffectSystem.h"
#include "engine/gizmo/GizmoLight.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/movable/MovableNode.h"
#include "logic/nodes/Light.h"
#include "logic/world/BasePart.h"

#include <lua.hpp>

#include <cstdint>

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
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GizmoLight;
using ZEPH::GizmoTransformBase;
using ZEPH::GizmoTransformRotate;

// The gizmo entries that take the gizmo first and the rest in another form than the member.
void setGizmoNode(GizmoTransformBase* gizmo, QUADRON::BasePart* part)
{
    if (part != nullptr)
        gizmo->setNode(part->getWorldTransform().toMatrix4());
}
std::uint32_t gizmoId(GizmoTransformBase* gizmo) { return static_cast<std::uint32_t>(gizmo->getId()); }
// The shared colours, set through any one gizmo. An axis outside 0 to 3 is refused with an error
// line; read at 64 bits, so that no large number wraps onto an axis.
void setHighLightColor(GizmoTransformBase*, const ZEPH::Vector3& colour) { GizmoTransformBase::setHighLightColor(colour); }
void setAxisColor(GizmoTransformBase*, std::int64_t axis, const ZEPH::Vector3& colour)
{
    GizmoTransformBase::setAxisColor(axis, colour);
}

void selectLight(GizmoLight* gizmo, QUADRON::MovableNode* node)
{
    QUADRON::GizmoLightWorld::select(*gizmo, dynamic_cast<QUADRON::Light*>(node));
}

void setDegreeInterval(GizmoTransformRotate* gizmo, float degrees) { gizmo->setDegreeInterval(degrees); }
void setShowAxis(GizmoTransformRotate* gizmo, TruncatedNumber axis) { gizmo->setShowAxis(static_cast<std::int32_t>(axis)); }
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
    LUA_REGISTER::setLuaClassName(typeid(GizmoTransformBase), "GizmoTransformBase");
    // destroy and the touch members are virtual: the member pointers reach each kind's own.
    LUA_REGISTER::class_def<GizmoTransformBase>("GizmoTransformBase", L)
        .function("setNode", &FunctionCall<&setGizmoNode>::call)
        .method("setPosition", &GizmoTransformBase::setPosition)
        .method("getPosition", &GizmoTransformBase::getPosition)
        .method("getOffset", &GizmoTransformBase::getOffset)
        .function("getId", &FunctionCall<&gizmoId>::call)
        .method("destroy", &GizmoTransformBase::destroy)
        .method("setRotationXYZ", &GizmoTransformBase::setRotationXYZ)
        .method("getRotationXYZ", &GizmoTransformBase::getRotationXYZ)
        .method("touchBegin", &GizmoTransformBase::touchBegin)
        .method("touchMove", &GizmoTransformBase::touchMove)
        .method("touchEnded", &GizmoTransformBase::touchEnded)
        .method("setVisible", &GizmoTransformBase::setVisible)
        .function("setHighLightColor", &FunctionCall<&setHighLightColor>::call)
        .function("setAxisColor", &FunctionCall<&setAxisColor>::call);
}

void openGizmoTransformRotateScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(GizmoTransformRotate), "GizmoTransformRotate");
    LUA_REGISTER::class_def<GizmoTransformRotate>("GizmoTransformRotate", L)
        .parent<GizmoTransformBase>("GizmoTransformBase")
        .staticFunction<&GizmoTransformRotate::create>("create")
        .staticFunction<&GizmoTransformRotate::createWithParameter>("createWithParameter")
        .function("setDegreeInterval", &FunctionCall<&setDegreeInterval>::call)
        .function("setShowAxis", &FunctionCall<&setShowAxis>::call);
}

void openGizmoLightScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(GizmoLight), "GizmoLight");
    LUA_REGISTER::class_def<GizmoLight>("GizmoLight", L)
        .parent<GizmoTransformBase>("GizmoTransformBase")
        .staticFunction<&QUADRON::GizmoLightWorld::createGizmo>("create")
        .function("setSelect", &FunctionCall<&selectLight>::call)
        .method("setMoveInterval", &GizmoLight::setMoveInterval);
}
}
