/*
 * Makes ActorNode available to scripts and to the class database. registerClass registers the
 * class once, with openActorNodeScriptClass as the function that defines its script side, and then
 * binds the template property. The calls that can queue work on a loading actor go through
 * wrappers that charge for kept texts, and the CallMakes specialisations tell how much such a call
 * may add.
 */
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/InstanceTextsCharge.h"
#include "logic/instance/ScriptMadeInstance.h"
#include "logic/instance/ScriptSelf.h"
#include "logic/nodes/ActorNode.h"

// What a call queues on an actor still loading is counted before the call.
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::ActorNode::playSkill>
{
    // These specialisations must stand before the first use that would instantiate the general
    // template for the same method, so they precede the script class below.
    static constexpr bool Counts = true;
    // The arguments are ignored: the node's figure covers what is added beyond the texts.
    template <typename... Arguments>
    static std::size_t of(const QUADRON::ActorNode& node, const Arguments&...)
    {
        return node.queuedCallAddBytes();
    }
};
// Inherits the figure for playSkill, which is already the larger of the skill and body-part costs
// and so holds for this call as well.
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::ActorNode::useBodyPart> : LUA_REGISTER::CallMakes<&QUADRON::ActorNode::playSkill>
{
};
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::ActorNode::unloadBodyPart> : LUA_REGISTER::CallMakes<&QUADRON::ActorNode::playSkill>
{
};

namespace QUADRON
{
namespace
{
ActorNode& actorNodeSelf(lua_State* L) { return scriptSelf<ActorNode>(L, "ActorNode"); }
// The charging wrappers take a reader that returns a pointer; this one is never null, being the
// address of a reference.
ActorNode* readActorNode(lua_State* L) { return &actorNodeSelf(L); }

int addToMergeActor(lua_State* L)
{
    actorNodeSelf(L).setMergeActor(true);
    // The number of results left for Lua: none.
    return 0;
}

int removeFromMergeActor(lua_State* L)
{
    actorNodeSelf(L).setMergeActor(false);
    return 0;
}

void openActorNodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ActorNode), "ActorNode");
    // Kept in a local because the definition below takes a bare character pointer into it.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<ActorNode>("ActorNode", L)
        .parent<MovableNode>(parent.c_str())
        .function("Load", &scriptMadeBy<&ActorNode::Load, ActorNode::ScriptChargeBytes>)
        .method("changeActor", &ActorNode::setActorTemplate)
        .function("playSkill", chargingInstanceTexts<ActorNode, &ActorNode::playSkill, &readActorNode>)
        .method("setAlpha", &ActorNode::setAlpha)
        .function("useBodyPart", chargingInstanceTexts<ActorNode, &ActorNode::useBodyPart, &readActorNode>)
        .function("unloadBodyPart", chargingInstanceTexts<ActorNode, &ActorNode::unloadBodyPart, &readActorNode>)
        .method("setDefaultColor", &ActorNode::setDefaultColor)
        .method("setNaturalColor", &ActorNode::setNaturalColor)
        .function("AddtoMergeActor", &addToMergeActor)
        .function("RemoveFromMergeActor", &removeFromMergeActor)
        .method("SetUseForceLowRender", &ActorNode::setUseForceLowRender);
}
}

void ActorNode::registerClass()
{
    // False when the class was registered before; returning here keeps the property from being
    // bound twice.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<ActorNode, MovableNode>("ActorNode", true,
                                                                            &openActorNodeScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    // Uses the same setter as the script method "changeActor", so both ways replace the actor
    // alike.
    INSTANCE_BINDER::bindProperty<ActorNode>(className, "actorTemplate", &ActorNode::setActorTemplate,
                                             &ActorNode::getActorTemplate, std::any(ZEPH::String()));
}
}
