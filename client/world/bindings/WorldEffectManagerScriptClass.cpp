/*
 * Binds the world-effect manager for scripts, wrapping its two makers so that an effect's size can
 * be worked out from the call's arguments. Each maker is paired with a type whose "of" picks out
 * file, position and suffix and hands them to newEffectBytes.
 */
#include "client/world/bindings/WorldEffectManagerScriptClass.h"

#include "client/worldeffect/WorldEffectManager.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
// A script's effect is charged at what its record holds, known from its file, place and suffix;
// a key already taken makes nothing and takes nothing, so that it is never refused.
std::size_t newEffectBytes(const WorldEffectManager& effects, const ZEPH::String& fileName,
                           const ZEPH::Vector3& position, const ZEPH::String& suffix)
{
    // The lookup builds its key as the makers do, so zero comes back in just the cases where
    // addSimpleEffect finds the key taken and returns null.
    return effects.getSimpleEffect(fileName, position, suffix) != nullptr
               ? 0
               : WorldEffectManager::heldBytes(fileName, position, suffix);
}
struct EffectBytes
{
    static std::size_t of(const WorldEffectManager& effects, const ZEPH::String& fileName,
                          const ZEPH::Vector3& position, float, float, float, std::int32_t, const ZEPH::Vector3&,
                          const ZEPH::String& suffix, bool)
    {
        return newEffectBytes(effects, fileName, position, suffix);
    }
};
// The same of the maker turned about y only.
struct TurnedEffectBytes
{
    static std::size_t of(const WorldEffectManager& effects, const ZEPH::String& fileName,
                          const ZEPH::Vector3& position, float, std::int32_t, const ZEPH::Vector3&,
                          const ZEPH::String& suffix, bool)
    {
        return newEffectBytes(effects, fileName, position, suffix);
    }
};

// "of" mirrors the maker's parameters in order, after the manager and without the closing
// NativeCharge; a change to a maker's parameters has to be repeated there.
template <auto Maker, typename Bytes>
constexpr lua_CFunction charged = &LUA_REGISTER::ChargedMaker<Maker, Bytes>::call;
}

void openWorldEffectManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WorldEffectManager), "WorldEffectManager");
    // The makers are registered with "function", as "charged" is already a plain Lua C function;
    // the lookup and the clearing charge nothing and are bound as methods.
    LUA_REGISTER::class_def<WorldEffectManager>("WorldEffectManager", L)
        .staticFunction<&WorldEffectManager::Instance>("Instance")
        .function("addSimpleEffect", charged<&WorldEffectManager::addSimpleEffect, EffectBytes>)
        .function("addSimpleEffect1", charged<&WorldEffectManager::addSimpleEffect1, TurnedEffectBytes>)
        .method("getSimpleEffect", &WorldEffectManager::getSimpleEffect)
        .method("destoryAllSimpleEffect", &WorldEffectManager::destoryAllSimpleEffect);
}
}
