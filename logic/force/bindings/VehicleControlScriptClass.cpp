/*
 * Opens the script class through which scripts read a vehicle's speed, steering and ground state
 * and place its body.
 */
#include "logic/force/bindings/VehicleControlScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/force/VehicleControl.h"

#include <lua.hpp>

namespace QUADRON
{
void openVehicleControlScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(VehicleControl), "VehicleControl");
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    // The script method getCarNormal leads to getBodyUp, not to the C++ method of the same name,
    // so a change to the stored normal's getter does not reach scripts.
    LUA_REGISTER::class_def<VehicleControl>("VehicleControl", L)
        .parent<Instance>(parent.c_str())
        .method("getCurSpeed", &VehicleControl::getCurSpeed)
        .method("getCurSteerAngle", &VehicleControl::getCurSteerAngle)
        .method("getOnGround", &VehicleControl::getOnGround)
        .method("getCarNormal", &VehicleControl::getBodyUp)
        .method("setPosition", &VehicleControl::setBodyPosition)
        .method("setRotation", &VehicleControl::setBodyRotation);
}
}
