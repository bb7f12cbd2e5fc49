#include "client/world/bindings/SimpleEffectScriptClass.h"

#include "client/worldeffect/SimpleEffect.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
// The world-effect manager updates the system that "mEffect" holds every frame but destroys the
// one kept under the record's own key: a script may store only that one, or a record could hold
// another record's system past its removal. The key, not "mEffectName", which scripts rewrite.
class EffectField final : public LUA_REGISTER::var_base
{
public:
    void get(lua_State* L) override { LUA_REGISTER::getDataMember<SimpleEffect>(L, &SimpleEffect::mEffect); }
    void set(lua_State* L) override
    {
        ZEPH::EffectSystem* system = LUA_REGISTER::LuaValue<ZEPH::EffectSystem*>::read(L, 3);
        SimpleEffect* effect = LUA_REGISTER::readSelf<SimpleEffect>(L);
        const ZEPH::EffectSystemManager* effects = ZEPH::EffectSystemManager::Instance();
        if (effects == nullptr || effects->getEffectSystem(effect->getKey()) != system)
        {
            ZEPH_LOG_ERROR("SimpleEffect.mEffect: refused an effect system that is not the one of effect '%s'",
                           effect->getKey().c_str());
            return;
        }
        effect->mEffect = system;
    }
};
}

void openSimpleEffectScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(SimpleEffect), "SimpleEffect");
    LUA_REGISTER::class_def<SimpleEffect>("SimpleEffect", L)
        .variable<&SimpleEffect::mEffectName>("mEffectName")
        .variable<&SimpleEffect::mTemplateName>("mTemplateName")
        .variable<&SimpleEffect::mPosition>("mPosition")
        .variable<&SimpleEffect::mDuration>("mDuration")
        .accessor<EffectField>("mEffect")
        .method("setScale", &SimpleEffect::setScale)
        .method("setParentNode", &SimpleEffect::setParentNode)
        .method("setPosition", &SimpleEffect::setPosition)
        .method("setRotation", &SimpleEffect::setRotation)
        .method("rotate", &SimpleEffect::rotate);
}
}
