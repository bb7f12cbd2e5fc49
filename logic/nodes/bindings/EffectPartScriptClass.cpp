/*
 * Binds EffectPart to Lua. The opener registers the script name and then hands class_def plain C
 * functions, so Lua calls land in the small wrappers here. The three hand-written setters resolve
 * the object through self, take their argument from stack index 2 and return no results.
 * setProperty and setEffect are shared templates that are given readEffectPart to find the object.
 */
#include "logic/nodes/bindings/EffectPartScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/collisionbody/bindings/CollisionBodyScriptArgs.h"
#include "logic/instance/InstanceTextsCharge.h"
#include "logic/instance/ScriptSelf.h"
#include "logic/nodes/EffectPart.h"
#include "logic/instance/InstancePropertyScript.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
EffectPart& self(lua_State* L) { return scriptSelf<EffectPart>(L, "EffectPart"); }

// Pointer form of self, for the templates that take a reader function as a template argument; it
// is the address of a reference, so the result needs no null check.
EffectPart* readEffectPart(lua_State* L) { return &self(L); }

int setEffectLoopCount(lua_State* L)
{
    self(L).setEffectLoopCount(CollisionBodyArgs::integer(L, 2));
    return 0;
}

int setEffectLoopInterval(lua_State* L)
{
    self(L).setEffectLoopInterval(CollisionBodyArgs::integer(L, 2));
    return 0;
}

int setVisible(lua_State* L)
{
    self(L).setVisible(CollisionBodyArgs::flag(L, 2));
    return 0;
}
}

void openEffectPartScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(EffectPart), "EffectPart");
    // The parent's script name comes from ClassDB, looked up by MovableNode's type name, so the
    // two bindings share no literal.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<EffectPart>("EffectPart", L)
        .parent<MovableNode>(parent.c_str())
        .function("setProperty", &setPropertyFromScript<&readEffectPart>)
        .function("setEffect", chargingInstanceTexts<EffectPart, &EffectPart::setEffect, &readEffectPart>)
        .function("setEffectLoopCount", &setEffectLoopCount)
        .function("setEffectLoopInterval", &setEffectLoopInterval)
        .function("setVisible", &setVisible);
}
}
