#include "client/world/bindings/WorldEffectManagerScriptClass.h"

#include "client/worldeffect/WorldEffectManager.h"
#include "engine/script/CallArgument.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
using LUA_REGISTER::CallArgument;

// A script's effect is charged to its state while it stands, taken before it is made, so that a
// refusal raises before anything is made.
LUA_REGISTER::NativeCharge effectCharge(lua_State* L, const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                        const ZEPH::String& suffix)
{
    return LUA_REGISTER::NativeCharge::take(L, WorldEffectManager::heldBytes(fileName, position, suffix),
                                            LUA_REGISTER::NativeCharge::EndedBy::Owner);
}

// (self, file, position, a, b, c, duration, scale, suffix, special) -> effect or nil.
int addSimpleEffect(lua_State* L)
{
    CallArgument<const ZEPH::String&> fileName(L, 2);
    CallArgument<const ZEPH::Vector3&> position(L, 3);
    CallArgument<float> a(L, 4);
    CallArgument<float> b(L, 5);
    CallArgument<float> c(L, 6);
    CallArgument<std::int32_t> duration(L, 7);
    CallArgument<const ZEPH::Vector3&> scale(L, 8);
    CallArgument<const ZEPH::String&> suffix(L, 9);
    CallArgument<bool> special(L, 10);
    WorldEffectManager* effects = LUA_REGISTER::readSelf<WorldEffectManager>(L);
    LUA_REGISTER::NativeCharge charge = effectCharge(L, fileName.get(), position.get(), suffix.get());
    LUA_REGISTER::ObjectConversion<SimpleEffect>::push(
        L, effects->addSimpleEffect(fileName.get(), position.get(), a.get(), b.get(), c.get(), duration.get(),
                                    scale.get(), suffix.get(), special.get(), std::move(charge)));
    return 1;
}

// (self, file, position, b, duration, scale, suffix, special) -> effect or nil.
int addSimpleEffect1(lua_State* L)
{
    CallArgument<const ZEPH::String&> fileName(L, 2);
    CallArgument<const ZEPH::Vector3&> position(L, 3);
    CallArgument<float> b(L, 4);
    CallArgument<std::int32_t> duration(L, 5);
    CallArgument<const ZEPH::Vector3&> scale(L, 6);
    CallArgument<const ZEPH::String&> suffix(L, 7);
    CallArgument<bool> special(L, 8);
    WorldEffectManager* effects = LUA_REGISTER::readSelf<WorldEffectManager>(L);
    LUA_REGISTER::NativeCharge charge = effectCharge(L, fileName.get(), position.get(), suffix.get());
    LUA_REGISTER::ObjectConversion<SimpleEffect>::push(
        L, effects->addSimpleEffect1(fileName.get(), position.get(), b.get(), duration.get(), scale.get(),
                                     suffix.get(), special.get(), std::move(charge)));
    return 1;
}
}

void openWorldEffectManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WorldEffectManager), "WorldEffectManager");
    LUA_REGISTER::class_def<WorldEffectManager>("WorldEffectManager", L)
        .staticFunction<&WorldEffectManager::Instance>("Instance")
        .function("addSimpleEffect", &addSimpleEffect)
        .function("addSimpleEffect1", &addSimpleEffect1)
        .method("getSimpleEffect", &WorldEffectManager::getSimpleEffect)
        .method("destoryAllSimpleEffect", &WorldEffectManager::destoryAllSimpleEffect);
}
}
