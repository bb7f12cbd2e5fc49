/*
 * Opens the script classes for the force and torque instances. Each function files the class name
 * for the C++ type, places the class under the script class of Instance and chains its getters and
 * setters onto it; neither function depends on the other.
 */
#include "logic/force/bindings/ForceScriptClasses.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/force/Force.h"
#include "logic/force/Torque.h"

#include <lua.hpp>

namespace QUADRON
{
void openForceScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Force), "Force");
    // The name is held in a local because parent() is given a pointer into it.
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    LUA_REGISTER::class_def<Force>("Force", L)
        .parent<Instance>(parent.c_str())
        .method("getForce", &Force::getForce)
        .method("setForce", &Force::setForce)
        .method("isUseRelativeForce", &Force::isUseRelativeForce)
        .method("setUseRelativeForce", &Force::setUseRelativeForce);
}

void openTorqueScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Torque), "Torque");
    // Asked of ClassDB instead of spelled out, so both classes follow the name Instance is
    // registered under.
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    LUA_REGISTER::class_def<Torque>("Torque", L)
        .parent<Instance>(parent.c_str())
        .method("getTorque", &Torque::getTorque)
        .method("setTorque", &Torque::setTorque)
        .method("isUseRelativeTorque", &Torque::isUseRelativeTorque)
        .method("setUseRelativeTorque", &Torque::setUseRelativeTorque);
}
}
