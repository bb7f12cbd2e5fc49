#include "logic/bindings/TransformScriptClass.h"

#include "engine/math/Transform.h"
#include "engine/script/CallArgument.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
using ZEPH::Transform;

// The operand of xform and toLocalTransform is read by copy, so the values that scripts hold are
// taken as well as objects; a reference parameter would refuse them (they own their transform).
Transform operandAt(lua_State* L, int idx) { return LUA_REGISTER::CallArgument<Transform>(L, idx).get(); }

template <Transform (Transform::*Compose)(const Transform&) const>
int composeWithOperand(lua_State* L)
{
    const Transform other = operandAt(L, 2);
    const Transform* self = LUA_REGISTER::readSelf<Transform>(L);
    LUA_REGISTER::pushValProxy(L, (self->*Compose)(other));
    return 1;
}
}

void openTransformScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<Transform>("Transform", L).method("toMatrix4", &Transform::toMatrix4);
}

void openTransformMembersScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<Transform>("Transform", L)
        .staticFunction<&Transform::build>("build")
        .method("getPosition", &Transform::getPosition)
        .method("setPosition", &Transform::setPosition)
        .method("getRotation", &Transform::getRotation)
        .method("setRotation", &Transform::setRotation)
        .method("getScale", &Transform::getScale)
        .method("setScale", &Transform::setScale)
        .function("xform", &composeWithOperand<&Transform::xform>)
        .function("toLocalTransform", &composeWithOperand<&Transform::toLocalTransform>);
}
}
