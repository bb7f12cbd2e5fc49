#include "client/world/bindings/SimpleEffectScriptClass.h"

#include "client/world/SimpleEffect.h"
#include "engine/effect/EffectSystem.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
void openSimpleEffectScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(SimpleEffect), "SimpleEffect");
    LUA_REGISTER::class_def<SimpleEffect>("SimpleEffect", L)
        .variable<&SimpleEffect::mEffectName>("mEffectName")
        .variable<&SimpleEffect::mTemplateName>("mTemplateName")
        .variable<&SimpleEffect::mPosition>("mPosition")
        .variable<&SimpleEffect::mDuration>("mDuration")
        .variable<&SimpleEffect::mEffect>("mEffect")
        .method("setScale", &SimpleEffect::setScale)
        .method("setParentNode", &SimpleEffect::setParentNode)
        .method("setPosition", &SimpleEffect::setPosition)
        .method("setRotation", &SimpleEffect::setRotation)
        .method("rotate", &SimpleEffect::rotate);
}
}
