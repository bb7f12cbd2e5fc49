/*
 * Declares the hinge's script class, which gives scripts a getter and a setter for each spring and
 * motor setting.
 */
#include "logic/constraint/bindings/HingeConstraintScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/constraint/HingeConstraint.h"

namespace QUADRON
{
void openHingeConstraintScriptClass(lua_State* L)
{
    using H = HingeConstraint;
    LUA_REGISTER::setLuaClassName(typeid(H), "HingeConstraint");
    // The parent is found by its text, which has to stay the name openConstraintBaseScriptClass
    // declares; through it come the shared methods such as setEnable.
    LUA_REGISTER::class_def<H>("HingeConstraint", L)
        .parent<ConstraintBase>("ConstraintBase")
        .method("isUseSpring", &H::isUseSpring)
        .method("setUseSpring", &H::setUseSpring)
        .method("getStiffness", &H::getStiffness)
        .method("setStiffness", &H::setStiffness)
        .method("getDamping", &H::getDamping)
        .method("setDamping", &H::setDamping)
        .method("isUseMotor", &H::isUseMotor)
        .method("setUseMotor", &H::setUseMotor)
        .method("getMotorAngleVelocity", &H::getMotorAngleVelocity)
        .method("setMotorAngleVelocity", &H::setMotorAngleVelocity)
        .method("getMotorForce", &H::getMotorForce)
        .method("setMotorForce", &H::setMotorForce);
}
}
