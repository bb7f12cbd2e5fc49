/*
 * Exposes RopeConstraint to Lua: ties the C++ type to its script name, then defines a class under
 * that same name, with ConstraintBase as parent and the length accessors as methods.
 */
#include "logic/constraint/bindings/RopeConstraintScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/constraint/RopeConstraint.h"

namespace QUADRON
{
void openRopeConstraintScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(RopeConstraint), "RopeConstraint");
    LUA_REGISTER::class_def<RopeConstraint>("RopeConstraint", L)
        .parent<ConstraintBase>("ConstraintBase")
        .method("getSuitableLength", &RopeConstraint::getSuitableLength)
        .method("getLength", &RopeConstraint::getLength)
        .method("setLength", &RopeConstraint::setLength);
}
}
