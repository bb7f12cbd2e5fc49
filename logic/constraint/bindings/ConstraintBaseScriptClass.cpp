/*
 * Declares the script class that the constraint classes name as their parent. Most entries bind
 * member functions directly; the two that return a part are hand-written Lua functions, which find
 * the receiver with readSelf and push the part as an Instance.
 */
#include "logic/constraint/bindings/ConstraintBaseScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/constraint/ConstraintBase.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/instance/InstanceReference.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// A call on another class finds no receiver and is refused.
ConstraintBase* readSelf(lua_State* L)
{
    // The receiver is argument 1. Its kind is tested before the static_cast, which checks nothing
    // itself.
    Instance* instance = LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 1);
    auto* self = instance != nullptr && instance->isKindOf(ConstraintBase::staticTypeName())
                     ? static_cast<ConstraintBase*>(instance)
                     : nullptr;
    // luaL_error does not return, so the result is never null and callers use it untested.
    if (self == nullptr)
        luaL_error(L, "ConstraintBase method called without a ConstraintBase");
    return self;
}

// The cast goes across from the host interface to Instance; a null part stays null.
void pushPart(lua_State* L, ConstraintHost* part) { LUA_REGISTER::pushInstance(L, dynamic_cast<Instance*>(part)); }

int getMasterPart(lua_State* L)
{
    pushPart(L, readSelf(L)->getMasterPart());
    return 1;
}

int getSlavePart(lua_State* L)
{
    pushPart(L, readSelf(L)->getSlavePart());
    return 1;
}
}

void openConstraintBaseScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ConstraintBase), "ConstraintBase");
    // The parent's script name is asked of ClassDB instead of being written out here.
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    // A name bound with function takes a plain Lua function that reads its own arguments; method
    // takes a member function.
    LUA_REGISTER::class_def<ConstraintBase>("ConstraintBase", L)
        .parent<Instance>(parent.c_str())
        .method("calcAndUpdateParams", &ConstraintBase::calcAndUpdateParams)
        .method("getMasterPivotID", &ConstraintBase::getMasterPivotID)
        .function("getMasterPart", &getMasterPart)
        .method("getSlavePivotID", &ConstraintBase::getSlavePivotID)
        .method("getSlavePartID", &ConstraintBase::getSlavePartID)
        .method("setSlavePartID", &ConstraintBase::setSlavePartID)
        .function("getSlavePart", &getSlavePart)
        .method("setParam1", &ConstraintBase::setParam1)
        .method("setParam2", &ConstraintBase::setParam2)
        .method("setParam3", &ConstraintBase::setParam3)
        .method("setDebugGraphShow", &ConstraintBase::setDebugGraphShow)
        .method("setBreakThreshold", &ConstraintBase::setBreakThreshold)
        .method("setEnable", &ConstraintBase::setEnable);
}
}
