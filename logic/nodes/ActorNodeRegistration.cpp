#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/ScriptMadeInstance.h"
#include "logic/instance/ScriptSelf.h"
#include "logic/nodes/ActorNode.h"

namespace QUADRON
{
namespace
{
ActorNode& actorNodeSelf(lua_State* L) { return scriptSelf<ActorNode>(L, "ActorNode"); }

int addToMergeActor(lua_State* L)
{
    actorNodeSelf(L).setMergeActor(true);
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
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<ActorNode>("ActorNode", L)
        .parent<MovableNode>(parent.c_str())
        .function("Load", &scriptMadeBy<&ActorNode::Load, ActorNode::ScriptChargeBytes>)
        .method("changeActor", &ActorNode::setActorTemplate)
        .method("playSkill", &ActorNode::playSkill)
        .method("setAlpha", &ActorNode::setAlpha)
        .method("useBodyPart", &ActorNode::useBodyPart)
        .method("unloadBodyPart", &ActorNode::unloadBodyPart)
        .method("setDefaultColor", &ActorNode::setDefaultColor)
        .method("setNaturalColor", &ActorNode::setNaturalColor)
        .function("AddtoMergeActor", &addToMergeActor)
        .function("RemoveFromMergeActor", &removeFromMergeActor)
        .method("SetUseForceLowRender", &ActorNode::setUseForceLowRender);
}
}

void ActorNode::registerClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<ActorNode, MovableNode>("ActorNode", true,
                                                                            &openActorNodeScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::bindProperty<ActorNode>(className, "actorTemplate", &ActorNode::setActorTemplate,
                                             &ActorNode::getActorTemplate, std::any(ZEPH::String()));
}
}
