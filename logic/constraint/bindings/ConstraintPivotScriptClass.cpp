/*
 * Declares the pivot's script class on top of MovableNode's, adding one call to move the pivot and
 * one to read its place.
 */
#include "logic/constraint/bindings/ConstraintPivotScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/constraint/ConstraintPivot.h"

namespace QUADRON
{
void openConstraintPivotScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ConstraintPivot), "ConstraintPivot");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    // "position" is bound as a method over a getter, so it reads and does not assign.
    LUA_REGISTER::class_def<ConstraintPivot>("ConstraintPivot", L)
        .parent<MovableNode>(parent.c_str())
        .method("setWorldPos", &ConstraintPivot::setWorldPos)
        .method("position", &MovableNode::getPosition);
}
}
