/*
 * Declares the rod's script class with its lengths and its rigid or swinging choice; radius is not
 * among the methods.
 */
#include "logic/constraint/bindings/RodConstraintScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/constraint/RodConstraint.h"

namespace QUADRON
{
void openRodConstraintScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(RodConstraint), "RodConstraint");
    // getSuitableLength returns a stored measurement, so scripts call the parent's
    // calcAndUpdateParams first to bring it up to date.
    LUA_REGISTER::class_def<RodConstraint>("RodConstraint", L)
        .parent<ConstraintBase>("ConstraintBase")
        .method("getSuitableLength", &RodConstraint::getSuitableLength)
        .method("getLength", &RodConstraint::getLength)
        .method("setLength", &RodConstraint::setLength)
        .method("isFixedJustify", &RodConstraint::isFixedJustify)
        .method("setFixedJustify", &RodConstraint::setFixedJustify);
}
}
