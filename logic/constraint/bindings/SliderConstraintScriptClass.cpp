/*
 * Exposes SliderConstraint to Lua: ties the C++ type to its script name, then defines a class
 * under that same name, with ConstraintBase as parent and the suitable length and both travel
 * limits as methods.
 */
#include "logic/constraint/bindings/SliderConstraintScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/constraint/SliderConstraint.h"

namespace QUADRON
{
void openSliderConstraintScriptClass(lua_State* L)
{
    using S = SliderConstraint;
    LUA_REGISTER::setLuaClassName(typeid(S), "SliderConstraint");
    LUA_REGISTER::class_def<S>("SliderConstraint", L)
        .parent<ConstraintBase>("ConstraintBase")
        .method("getSuitableLength", &S::getSuitableLength)
        .method("getUpperLimit", &S::getUpperLimit)
        .method("setUpperLimit", &S::setUpperLimit)
        .method("getLowerLimit", &S::getLowerLimit)
        .method("setLowerLimit", &S::setLowerLimit);
}
}
