#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/ScriptMadeInstance.h"
#include "logic/nodes/EffectNode.h"

namespace QUADRON
{
namespace
{
// Charged to the script's state and swept at the game's end as Instance.Create's are.
int loadEffectNodeFromScript(lua_State* L)
{
    const auto path = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 1);
    return pushScriptMadeInstance(L, "EffectNode", [&path] { return EffectNode::Load(path); });
}

void openEffectNodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(EffectNode), "EffectNode");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<EffectNode>("EffectNode", L)
        .parent<MovableNode>(parent.c_str())
        .function("Load", &loadEffectNodeFromScript)
        .method("load", &EffectNode::load)
        .method("start", &EffectNode::start)
        .method("stop", &EffectNode::stop)
        .method("pause", &EffectNode::pause)
        .method("resume", &EffectNode::resume)
        .method("restart", &EffectNode::restart)
        .method("setMaxViewDistance", &EffectNode::setMaxViewDistance);
}
}

void EffectNode::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<EffectNode, MovableNode>("EffectNode", true, &openEffectNodeScriptClass);
}
}
