/*
 * Registers the dropped item and the missile as script classes. Each registerClass hands
 * ClientTwin the logic class's own registration, the Lua name and a list of entries: one that
 * opens the statics, and one for each method. The CallMakes specialisations at the top give the
 * effect-playing methods a byte count, taken from AttachedEffect, so they have to stand before the
 * entries that use those methods. The creating functions go in through scriptMadeBy together with
 * their class's charge size.
 */
#include "client/item/AttachedEffect.h"
#include "client/item/DropItemClient.h"
#include "client/item/MissileClient.h"
#include "client/twin/ClientTwin.h"
#include "engine/script/ChargingCall.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/ScriptMadeInstance.h"
#include "logic/world/World.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// A new effect's record and system are counted before the call that plays it.
struct PlayedEffectBytes
{
    static constexpr bool Counts = true;
    // Takes any item and any arguments and ignores them, since the size of an effect's record does
    // not depend on the call. One template therefore serves the three methods below, whose
    // parameters differ.
    template <typename Item, typename... Arguments>
    static std::size_t of(const Item&, const Arguments&...)
    {
        return AttachedEffect::scriptRecordBytes();
    }
};
}
}
// Written outside QUADRON because a template may be specialised only in a namespace that encloses
// it. It must also come before the first use that would instantiate the general CallMakes for this
// method.
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::DropItemClient::playEffect> : QUADRON::PlayedEffectBytes
{
};
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::MissileClient::playEffect> : QUADRON::PlayedEffectBytes
{
};
// playEffect reaches playEffect1 by a plain C++ call, not through a script entry, so each of the
// two needs its own count.
template <>
struct LUA_REGISTER::CallMakes<&QUADRON::MissileClient::playEffect1> : QUADRON::PlayedEffectBytes
{
};

namespace QUADRON
{
namespace
{
// The statics, the method entries and the property binding must agree on this name, so they share
// the constant.
constexpr const char* DropItemLuaName = "DropItemClient";
constexpr const char* MissileLuaName = "MissileClient";

template <typename Method>
LUA_REGISTER::AutoRunner::Entry dropItemMethod(const char* name, Method pointer)
{
    return ClientTwin::methodEntry<DropItemClient>(DropItemLuaName, name, pointer);
}

template <typename Method>
LUA_REGISTER::AutoRunner::Entry missileMethod(const char* name, Method pointer)
{
    return ClientTwin::methodEntry<MissileClient>(MissileLuaName, name, pointer);
}

void openDropItemStatics(lua_State* L)
{
    LUA_REGISTER::class_def<DropItemClient>(DropItemLuaName, L)
        .variable<&DropItemClient::shake>("shake")
        .variable<&DropItemClient::fixRotation>("fixRotation")
        .function("CreateDropItem", &scriptMadeBy<&DropItemClient::CreateDropItem, DropItemClient::ScriptChargeBytes>);
}

void openMissileStatics(lua_State* L)
{
    LUA_REGISTER::class_def<MissileClient>(MissileLuaName, L)
        .function("CreateMissile", &scriptMadeBy<&MissileClient::CreateMissile, MissileClient::ScriptChargeBytes>);
}
}

void DropItemClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before the work, so that a call arriving during the registration returns at once instead
    // of entering the class twice.
    s_registered = true;
    using Self = DropItemClient;
    // Not creatable by name: scripts make dropped items with CreateDropItem.
    ClientTwin::registerTwin<DropItemClient, DropItem>(
        &DropItem::registerLuaClass, DropItemLuaName, false,
        {
            openDropItemStatics,
            dropItemMethod("setFixRotation", &Self::setFixRotation),
            dropItemMethod("getFixRotation", &Self::getFixRotation),
            dropItemMethod("setModelMatItem", &Self::setModelMatItem),
            dropItemMethod("setRotation", &Self::setRotation),
            ClientTwin::chargingTextsEntry<DropItemClient, &Self::playEffect>(DropItemLuaName, "playEffect"),
            dropItemMethod("removeEffect", &Self::removeEffect),
            dropItemMethod("removeAllEffect", &Self::removeAllEffect),
            dropItemMethod("play3dSound", &Self::play3dSound),
            ClientTwin::chargingTextsEntry<DropItemClient, &Self::setShowName>(DropItemLuaName, "setShowName"),
            dropItemMethod("changeModel", &Self::changeModel),
        });
    // Property access goes through the same setter and getter as the two script methods above, so
    // both ways have the same effect.
    INSTANCE_BINDER::bindProperty<DropItemClient>(DropItemLuaName, "fixRotation", &Self::setFixRotation,
                                                  &Self::getFixRotation, false);
}

void MissileClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    using Self = MissileClient;
    // The false is the same choice as for dropped items: no creation by name, since scripts use
    // CreateMissile.
    ClientTwin::registerTwin<MissileClient, Missile>(&Missile::registerLuaClass, MissileLuaName, false,
                                                     {
                                                         openMissileStatics,
                                                         ClientTwin::chargingTextsEntry<MissileClient, &Self::playEffect>(
                                                             MissileLuaName, "playEffect"),
                                                         ClientTwin::chargingTextsEntry<MissileClient, &Self::playEffect1>(
                                                             MissileLuaName, "playEffect1"),
                                                         missileMethod("play3dSound", &Self::play3dSound),
                                                     });
}
}
