/*
 * Exposes EffectNode to Lua with its loading and playback methods, through a callback that
 * registerClass passes along when it declares the class under MovableNode.
 */
#include "engine/script/LuaClassName.h"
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
void openEffectNodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(EffectNode), "EffectNode");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    // Load and load differ in case alone, and Lua tells them apart: Load is called without a node
    // and makes a new one through scriptMadeBy, while load gives an existing node another file.
    LUA_REGISTER::class_def<EffectNode>("EffectNode", L)
        .parent<MovableNode>(parent.c_str())
        .function("Load", &scriptMadeBy<&EffectNode::Load, EffectNode::ScriptChargeBytes>)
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
