/*
 * Exposes SpringConstraint to Lua: ties the C++ type to its script name, then defines a class
 * under that same name, with ConstraintBase as parent. Length, fixed justification, stiffness and
 * damping each get a getter and a setter; the suitable length has only a getter here.
 */
#include "logic/constraint/bindings/SpringConstraintScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/constraint/SpringConstraint.h"

namespace QUADRON
{
void openSpringConstraintScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(SpringConstraint), "SpringConstraint");
    LUA_REGISTER::class_def<SpringConstraint>("SpringConstraint", L)
        .parent<ConstraintBase>("ConstraintBase")
        .method("getSuitableLength", &SpringConstraint::getSuitableLength)
        .method("getLength", &SpringConstraint::getLength)
        .method("setLength", &SpringConstraint::setLength)
        .method("isFixedJustify", &SpringConstraint::isFixedJustify)
        .method("setFixedJustify", &SpringConstraint::setFixedJustify)
        .method("getStiffness", &SpringConstraint::getStiffness)
        .method("setStiffness", &SpringConstraint::setStiffness)
        .method("getDamping", &SpringConstraint::getDamping)
        .method("setDamping", &SpringConstraint::setDamping);
}
}
