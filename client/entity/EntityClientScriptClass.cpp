#include "client/entity/EntityClient.h"

#include "client/twin/ClientTwin.h"
#include "logic/world/bindings/EntityScriptClass.h"

namespace QUADRON
{
namespace
{
constexpr const char* EntityClientLuaName = "EntityClient";
constexpr const char* MainPlayerLuaName = "EntityClientMainPlayer";

template <typename Method>
LUA_REGISTER::AutoRunner::Entry method(const char* name, Method pointer)
{
    return ClientTwin::methodEntry<EntityClient>(EntityClientLuaName, name, pointer);
}

void openCreateEntity(lua_State* L)
{
    LUA_REGISTER::class_def<EntityClient>(EntityClientLuaName, L).staticFunction<&EntityClient::CreateEntity>("CreateEntity");
}
}

void EntityClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<EntityClient, Entity>(
        &registerEntityScriptClass, EntityClientLuaName, false,
        {
            openCreateEntity,
            method("doChangeActor", &EntityClient::doChangeActor),
            method("doChangeFirstPRVActor", &EntityClient::doChangeFirstPRVActor),
            method("updateUpperAction", &EntityClient::updateUpperAction),
            method("updateUpperAction1", &EntityClient::updateUpperAction1),
            method("getUpperAction", &EntityClient::getUpperAction),
            method("getBaseAction", &EntityClient::getBaseAction),
            method("setBaseAction", &EntityClient::setBaseAction),
            method("setMove", &EntityClient::setMove),
            method("getRenderYaw", &EntityClient::getRenderYaw),
            method("getRenderPitch", &EntityClient::getRenderPitch),
            method("getRenderRotation", static_cast<ZEPH::Quaternion (EntityClient::*)(float) const>(
                                            &EntityClient::getRenderRotation)),
            method("setAlpha", &EntityClient::setAlpha),
            method("getShowHpColor", &EntityClient::getShowHpColor),
            method("setShowHpColor", &EntityClient::setShowHpColor),
            method("isDead", &EntityClient::isDead),
            method("startAutoMove", &EntityClient::startAutoMove),
            method("stopAutoMove", &EntityClient::stopAutoMove),
            method("getRenderPosition", static_cast<ZEPH::Vector3 (EntityClient::*)(float) const>(
                                            &EntityClient::getInterpolatedPosition)),
            method("getActorRotateQ", &EntityClient::getActorRotateQ),
            method("getRenderEyePos", &EntityClient::getRenderEyePos),
            method("setBodyYaw", &EntityClient::setBodyYaw),
            method("getBodyYaw", &EntityClient::getBodyYaw),
            method("resetPrevPosition", &EntityClient::resetPrevPosition),
            method("isOnRide", &EntityClient::isOnRide),
            method("setRideOnRenderPosQueueSize", &EntityClient::setRideOnRenderPosQueueSize),
        });
}

void EntityClientMainPlayer::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<EntityClientMainPlayer, EntityClient>(
        &EntityClient::registerClass, MainPlayerLuaName, false,
        {
            ClientTwin::methodEntry<EntityClientMainPlayer>(
                MainPlayerLuaName, "setRotationYaw",
                static_cast<void (EntityClientMainPlayer::*)(float, bool)>(&EntityClientMainPlayer::setRotationYaw)),
            ClientTwin::methodEntry<EntityClientMainPlayer>(MainPlayerLuaName, "getLastJumpHeight",
                                                            &EntityClientMainPlayer::getLastJumpHeight),
        });
}
}
