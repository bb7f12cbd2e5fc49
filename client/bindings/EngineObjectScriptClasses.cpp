/*
 * Registers engine objects, rendering switches and scene gizmos as Lua classes, each open function
 * setting up one class on the given state. A member goes in directly where its own signature suits
 * a script, and through a small free function where an argument takes another form, such as a part
 * turned into its world matrix. The gizmo kinds name GizmoTransformBase as their parent, so its
 * entries serve them too. Their create entries run through one template that compares the shared
 * count of live gizmos with a limit before it calls the real maker.
 */
#include "client/bindings/EngineObjectScriptClasses.h"

#include "client/bindings/TruncatedNumber.h"
#include "client/gizmo/GizmoLightWorld.h"
#include "client/gizmo/GizmoTransformAlign.h"
#include "client/gizmo/GizmoTransformMove.h"
#include "client/gizmo/GizmoTransformRotate.h"
#include "client/gizmo/GizmoTransformScale.h"
#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/effect/EffectSystem.h"
#include "engine/gizmo/GizmoLight.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/movable/MovableNode.h"
#include "logic/nodes/Light.h"
#include "logic/world/BasePart.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace GameClient
{
namespace
{
using ZEPH::RenderExperimentSwitch;

// A plain function whose address can be given to staticFunction as a template argument; the
// pointer from the singleton's Instance goes out unchanged.
RenderExperimentSwitch* renderExperimentSwitch() { return RenderExperimentSwitch::Instance(); }

// The board keys its queues by a view of the name; scripts hand it a text.
bool getRenderQueueEnable(const RenderExperimentSwitch& board, const ZEPH::String& name)
{
    return board.getRenderQueueEnable(name);
}

// The board is an ordinary first parameter although the entry is registered as a static function,
// so a script's colon call on the board fills it in and the name and flag follow.
void setRenderQueueEnable(RenderExperimentSwitch& board, const ZEPH::String& name, bool enable)
{
    board.setRenderQueueEnable(name, enable);
}
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GizmoLight;
using ZEPH::GizmoTransformAlign;
using ZEPH::GizmoTransformBase;
using ZEPH::GizmoTransformMove;
using ZEPH::GizmoTransformRotate;
using ZEPH::GizmoTransformScale;

// The gizmo entries that take the gizmo first and the rest in another form than the member.
void setGizmoNode(GizmoTransformBase* gizmo, QUADRON::BasePart* part)
{
    // With a null part the gizmo keeps the transform it had. Otherwise it gets the part's matrix
    // and not the part, so a part that moves later needs another setNode call to bring the gizmo
    // along.
    if (part != nullptr)
        gizmo->setNode(part->getWorldTransform().toMatrix4());
}
// The conversion is modulo 2^32, so an id of -1 would reach the script as 4294967295.
std::uint32_t gizmoId(GizmoTransformBase* gizmo) { return static_cast<std::uint32_t>(gizmo->getId()); }
// The shared colours, set through any one gizmo. An axis outside 0 to 3 is refused with an error
// line; read at 64 bits, so that no large number wraps onto an axis.
void setHighLightColor(GizmoTransformBase*, const ZEPH::Vector3& colour) { GizmoTransformBase::setHighLightColor(colour); }
void setAxisColor(GizmoTransformBase*, std::int64_t axis, const ZEPH::Vector3& colour)
{
    // The colours are static, so the gizmo argument is unnamed and serves only to let scripts use
    // the colon form. An axis of 4294967297 cut to 32 bits would be 1, a valid axis; at 64 bits it
    // arrives whole and fails the range test.
    GizmoTransformBase::setAxisColor(axis, colour);
}

// The cast gives null both for a null node and for a movable that is no light, and select is
// called in either case. The gizmo is passed by reference, so it must not be null here.
void selectLight(GizmoLight* gizmo, QUADRON::MovableNode* node)
{
    QUADRON::GizmoLightWorld::select(*gizmo, dynamic_cast<QUADRON::Light*>(node));
}

// The void wrapper drops whatever the member returns, so the script call has no result.
void setDegreeInterval(GizmoTransformRotate* gizmo, float degrees) { gizmo->setDegreeInterval(degrees); }

// The scripts' sizes in their order; the plane handles are the three one-axis handles.
// Scripts make gizmos in any number, and one that is no host's current gizmo outlives its
// "destroy" until the game's end: a script's create is refused past this many.
constexpr std::size_t MaxLiveGizmos = 1024;

// Declared without a body, so that giving anything but a function that returns a gizmo pointer
// fails to compile.
template <auto Create>
struct BoundedGizmoCreate;
// Takes the maker's pointer type apart to give call the same parameter list and return type. The
// binding therefore reads a script's arguments just as it would for the maker itself, and one
// template covers makers of any signature.
template <typename Gizmo, typename... Parameters, Gizmo* (*Create)(Parameters...)>
struct BoundedGizmoCreate<Create>
{
    static Gizmo* call(Parameters... parameters)
    {
        // The test comes before the maker runs, so a refused call makes nothing. With 1023 gizmos
        // alive one more is made and the count reaches 1024; the next call logs and answers null.
        // The count is kept by the base class, so a script that fills the limit with move gizmos
        // can't create a rotate gizmo either.
        if (GizmoTransformBase::liveCount() >= MaxLiveGizmos)
        {
            ZEPH_LOG_ERROR("gizmo create refused: %zu gizmos are alive", GizmoTransformBase::liveCount());
            return nullptr;
        }
        return Create(parameters...);
    }
};

// Turns the script's eight positional arguments into named fields, so the order here is the
// script's calling convention and must not change. For example (3, 0.1, 0.2, 1, 0.15, 0.3, true,
// false) gives axisCount 3, shaftRadius 0.1, shaftStart 0.2, shaftEnd 1, coneRadius 0.15,
// coneLength 0.3, planeHandles true and showFacingAxesOnly false.
GizmoTransformMove* createMoveWithParameter(std::int64_t parts, float size1, float size2, float size3, float size4,
                                            float size5, bool axisHandles, bool oneSided)
{
    GizmoTransformMove::Parameters parameters;
    parameters.axisCount = parts;
    parameters.shaftRadius = size1;
    parameters.shaftStart = size2;
    parameters.shaftEnd = size3;
    parameters.coneRadius = size4;
    parameters.coneLength = size5;
    parameters.planeHandles = axisHandles;
    parameters.showFacingAxesOnly = oneSided;
    return GizmoTransformMove::createWithParameter(parameters);
}
// Takes six arguments against the move gizmo's eight: the fourth size is the cube's, and there is
// neither a second head size nor a plane handle flag. The one-sided flag thus stands sixth here
// and eighth there, so argument lists can't be swapped between the two kinds.
GizmoTransformScale* createScaleWithParameter(std::int64_t parts, float size1, float size2, float size3, float size4,
                                              bool oneSided)
{
    GizmoTransformScale::Parameters parameters;
    parameters.axisCount = parts;
    parameters.shaftRadius = size1;
    parameters.shaftStart = size2;
    parameters.shaftEnd = size3;
    parameters.cubeHalfSize = size4;
    parameters.showFacingAxesOnly = oneSided;
    return GizmoTransformScale::createWithParameter(parameters);
}
// The steps answer whether they were taken; scripts get nothing back.
void setMoveInterval(GizmoTransformMove* gizmo, float interval) { gizmo->setMoveInterval(interval); }
void setScaleInterval(GizmoTransformScale* gizmo, float interval) { gizmo->setScaleInterval(interval); }
// Read at 32 bits, as every script integer here, before the gizmo keeps the low byte.
void setAlignStyle(GizmoTransformAlign* gizmo, std::int32_t style) { gizmo->setAlignStyle(style); }
void setAlignCoord(GizmoTransformAlign* gizmo, std::int32_t coordinates) { gizmo->setAlignCoord(coordinates); }
void setAlignObject(GizmoTransformAlign* gizmo, std::int32_t object) { gizmo->setAlignObject(object); }

// (self, array of instances): each element 1 to the length, one that is no movable node kept as
// null; a value that is neither nil nor an instance raises the instance errors.
int setAlignSelect(lua_State* L)
{
    // Written against the Lua stack because it walks a table: self is at index 1 and the array at
    // index 2.
    GizmoTransformAlign* gizmo = LUA_REGISTER::readSelf<GizmoTransformAlign>(L);
    const lua_Integer length = LUA_REGISTER::readArrayLength(L, 2, "GizmoTransformAlign:setSelect");
    std::vector<QUADRON::MovableNode*> nodes;
    // The clamp bounds only the memory set aside in advance, since a script's table may claim a
    // huge length. The loop still runs to the full length and the vector grows as needed. A length
    // of 5 reserves up to 5 places; a negative one reserves none and the loop doesn't run.
    nodes.reserve(static_cast<std::size_t>(std::clamp<lua_Integer>(length, 0, LUA_REGISTER::MaxReservedElements)));
    for (lua_Integer n = 1; n <= length; ++n)
    {
        // Lua arrays start at 1, hence the loop's bounds. This read honours the table's
        // metamethods and leaves one value on top of the stack.
        lua_geti(L, 2, n);
        // Nulls are pushed too, so a node's place in the vector stays its script index less one.
        nodes.push_back(LUA_REGISTER::ObjectConversion<QUADRON::MovableNode>::read(L, -1));
        // Takes the element off again; without it each pass would leave a value behind and a long
        // array would outgrow the Lua stack.
        lua_pop(L, 1);
    }
    // The selection is handed over in one piece after the loop. If an element raises an error,
    // this line isn't reached and the gizmo keeps its former selection.
    gizmo->setSelect(nodes);
    return 0;
}
void setShowAxis(GizmoTransformRotate* gizmo, TruncatedNumber axis) { gizmo->setShowAxis(static_cast<std::int32_t>(axis)); }
}

void openRenderExperimentSwitchScriptClass(lua_State* L)
{
    // No constructor is registered, so Instance is the way to the one board. The switches come as
    // pairs of a reader and a writer under the members' own names, while the queue flags go
    // through the two functions above because they are keyed by a name.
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
    // Neither a constructor nor an Instance entry is registered here, so a script calls these on
    // an effect system that another binding hands it.
    LUA_REGISTER::class_def<EffectSystem>("EffectSystem", L)
        .method("getEffectTimeLength", &EffectSystem::getEffectTimeLength)
        .method("setScaleTime", &EffectSystem::setScaleTime)
        .method("getScaleTime", &EffectSystem::getScaleTime);
}

// No methods are registered: a script makes a default buffer with "new" and passes it to calls
// that take one.
void openImageBufferScriptClass(lua_State* L)
{
    // An owned value: the userdata's buffer goes with it.
    LUA_REGISTER::class_def<ZEPH::ImageBuffer>("ImageBuffer", L).constructor<>();
}

void openSceneNodeScriptClass(lua_State* L)
{
    // No members: nodes that other classes hand out carry this table, and scripts pass them back.
    LUA_REGISTER::setLuaClassName(typeid(ZEPH::SceneNode), "SceneNode");
    LUA_REGISTER::class_def<ZEPH::SceneNode>("SceneNode", L);
}

// Has no create entry, so scripts get at these entries through a gizmo of one of the kinds.
// Entries given with method are the class's own members; those given with function are the free
// functions above, which take the gizmo first.
void openGizmoScriptClasses(lua_State* L)
{
    // Ties the C++ type to its script name. The text must agree with the one given to class_def
    // and with the one each kind passes to parent.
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

void openGizmoTransformMoveScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(GizmoTransformMove), "GizmoTransformMove");
    // The interval goes through the void wrapper, so scripts can't tell from the call whether the
    // step was taken.
    LUA_REGISTER::class_def<GizmoTransformMove>("GizmoTransformMove", L)
        .parent<GizmoTransformBase>("GizmoTransformBase")
        .staticFunction<&BoundedGizmoCreate<&GizmoTransformMove::create>::call>("create")
        .staticFunction<&BoundedGizmoCreate<&createMoveWithParameter>::call>("createWithParameter")
        .function("setMoveInterval", &FunctionCall<&setMoveInterval>::call);
}

void openGizmoTransformScaleScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(GizmoTransformScale), "GizmoTransformScale");
    // Both makers share the live count with the other kinds; createWithParameter takes the six
    // arguments of createScaleWithParameter.
    LUA_REGISTER::class_def<GizmoTransformScale>("GizmoTransformScale", L)
        .parent<GizmoTransformBase>("GizmoTransformBase")
        .staticFunction<&BoundedGizmoCreate<&GizmoTransformScale::create>::call>("create")
        .staticFunction<&BoundedGizmoCreate<&createScaleWithParameter>::call>("createWithParameter")
        .function("setScaleInterval", &FunctionCall<&setScaleInterval>::call);
}

void openGizmoTransformAlignScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(GizmoTransformAlign), "GizmoTransformAlign");
    // Style, coordinates and object pass through the 32-bit wrappers, while axis and active go
    // straight to the members. The selection is bound as a raw Lua function because its argument
    // is an array of instances.
    LUA_REGISTER::class_def<GizmoTransformAlign>("GizmoTransformAlign", L)
        .parent<GizmoTransformBase>("GizmoTransformBase")
        .staticFunction<&BoundedGizmoCreate<&GizmoTransformAlign::create>::call>("create")
        .method("setShow", &GizmoTransformAlign::setShow)
        .method("isShow", &GizmoTransformAlign::isShow)
        .function("setAlignStyle", &FunctionCall<&setAlignStyle>::call)
        .function("setAlignCoord", &FunctionCall<&setAlignCoord>::call)
        .function("setAlignObject", &FunctionCall<&setAlignObject>::call)
        .method("setAlignAxis", &GizmoTransformAlign::setAlignAxis)
        .method("setAlignActive", &GizmoTransformAlign::setAlignActive)
        .function("setSelect", &setAlignSelect);
}

void openGizmoTransformRotateScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(GizmoTransformRotate), "GizmoTransformRotate");
    // Here createWithParameter is the class's own function with no adapter between, so its C++
    // parameter list is also the script's, and a change to one changes the other.
    LUA_REGISTER::class_def<GizmoTransformRotate>("GizmoTransformRotate", L)
        .parent<GizmoTransformBase>("GizmoTransformBase")
        .staticFunction<&BoundedGizmoCreate<&GizmoTransformRotate::create>::call>("create")
        .staticFunction<&BoundedGizmoCreate<&GizmoTransformRotate::createWithParameter>::call>("createWithParameter")
        .function("setDegreeInterval", &FunctionCall<&setDegreeInterval>::call)
        .function("setShowAxis", &FunctionCall<&setShowAxis>::call);
}

void openGizmoLightScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(GizmoLight), "GizmoLight");
    // The maker is GizmoLightWorld's and not the class's own, yet it passes the same limit. This
    // setSelect takes a single node, unlike the align gizmo's entry of that name, which takes an
    // array.
    LUA_REGISTER::class_def<GizmoLight>("GizmoLight", L)
        .parent<GizmoTransformBase>("GizmoTransformBase")
        .staticFunction<&BoundedGizmoCreate<&QUADRON::GizmoLightWorld::createGizmo>::call>("create")
        .function("setSelect", &FunctionCall<&selectLight>::call)
        .method("setMoveInterval", &GizmoLight::setMoveInterval);
}
}
