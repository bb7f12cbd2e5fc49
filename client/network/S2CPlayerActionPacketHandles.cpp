/*
 * Turns packets from the server into application events, status reports to the shell, script calls
 * and clock corrections. Session results (login, version check, game over) fire an event and
 * report a status code through the optional hooks, while script packets go to the world's script
 * engine. The time packet is the one that answers the server: it measures the round trip, replies
 * and then sets the world's tick clock. World, script engine, clock, network and hooks are looked
 * up anew for each packet and tested before use, since any of them may be absent.
 */
#include "client/network/S2CPlayerActionPacketHandles.h"

#include "client/network/ClientNetwork.h"
#include "client/network/PacketHandlerContext.h"
#include "engine/debug/CPUTimerScope.h"
#include "engine/log/Log.h"
#include "engine/script/LuaEngine.h"
#include "logic/event/ApplicationEvents.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/World.h"
#include "logic/world/WorldTickClock.h"

#include <cstdint>

namespace QUADRON
{
namespace
{
using PacketHandlerContext::clientWorld;
using PacketHandlerContext::hooks;

// The pair of reports the shell expects for one status code, always in this order.
void reportStatusCode(const char* code)
{
    // The two hooks are tested apart, so one that is unset does not silence the other.
    if (hooks().reportStatus)
        hooks().reportStatus("korvex_game_error_code_new", code);
    if (hooks().reportEnterGameStatus)
        hooks().reportEnterGameStatus("korvex_enter_game_status_new", code);
}

// The event type is a template argument because the events are fired through static calls.
// Listeners run before the shell gets its status: result code 5, for example, fires
// LoginTargetNotExistEvent, then reports "33".
template <typename Event>
void refuseLogin(const char* code, std::int32_t resultCode)
{
    Event::fire();
    reportStatusCode(code);
    ZEPH_LOG_ERROR("recv S2CPacketLoginResult, login fail, result code=%d", resultCode);
}
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketScriptPacket>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketScriptPacket");
    World* world = clientWorld();
    if (world == nullptr)
    {
        ZEPH_LOG_ERROR("S2CPacketScriptPacket world is nullptr, return");
        return;
    }
    // A world without a script engine drops the packet silently; a missing world is logged above.
    if (LUA_REGISTER::LuaEngine* engine = world->getScriptEngine())
        engine->callFunction("handle_packet", packet->data);
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketLoginResult>& packet)
{
    // Runs ahead of the switch, so the wait ends for a refusal as much as for a success.
    if (hooks().clearEnterGameWait)
        hooks().clearEnterGameWait();
    const std::int32_t code = packet->resultCode;
    switch (code)
    {
    case 0:
        // Set before the success event fires, so its listeners already find the flag in place.
        if (World* world = clientWorld())
            world->setNeedShowLuaErrorMessage(packet->needShowLuaErrorMessage);
        APPLICATION::LoginSuccEvent::fire();
        ZEPH_LOG_INFO("recv S2CPacketLoginResult, login succ");
        break;
    case 1:
        refuseLogin<APPLICATION::LoginTokenErrorEvent>("1", code);
        break;
    case 2:
        refuseLogin<APPLICATION::BeKickedEvent>("8", code);
        break;
    case 3:
        refuseLogin<APPLICATION::LoginGetUserAttrFailEvent>("15", code);
        break;
    case 4:
        refuseLogin<APPLICATION::ServerQuittingEvent>("14", code);
        break;
    case 5:
        refuseLogin<APPLICATION::LoginTargetNotExistEvent>("33", code);
        break;
    // A result code outside 0 to 5, negative ones included, still ends in an event and a status,
    // so the shell is not left without an answer.
    default:
        APPLICATION::LoginFailureEvent::fire();
        reportStatusCode("9");
        ZEPH_LOG_ERROR("recv S2CPacketLoginResult, login fail, unknown result code=%d", code);
        break;
    }
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketPlayerCtrlVer>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketPlayerCtrlVer");
    if (hooks().setControlVersion)
        hooks().setControlVersion(packet->controlVersion);
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketGameOver>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketGameOver");
    const std::int32_t code = packet->resultCode;
    ZEPH_LOG_ERROR("recv S2CPacketGameover");
    // 100, 101 and 102 map to "30", "31" and "32"; another code reports no status but still raises
    // the event and logs out.
    if (code == 100)
        reportStatusCode("30");
    else if (code == 101)
        reportStatusCode("31");
    else if (code == 102)
        reportStatusCode("32");
    if (hooks().raisePlayerEvent)
        hooks().raisePlayerEvent("gameOverEvent", code);
    // Comes after the reports and the event, so those run while the session has not yet been
    // logged out.
    if (ClientNetwork* network = ClientNetwork::Instance())
        network->logout();
    ZEPH_LOG_ERROR("recv S2CPacketGameover %d", code);
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketAppExpResult>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketAppExpResult");
    if (hooks().onAppExpResult)
        hooks().onAppExpResult(packet->value1, packet->value2, packet->value3, packet->value4, packet->value5,
                               packet->value6, packet->value7);
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketSntp>& packet)
{
    ZEPH_LOG_INFO("recv S2CPacketSntp");
    World* world = clientWorld();
    SyncTick* clock = world != nullptr ? world->getTickClock() : nullptr;
    if (clock == nullptr)
        return;
    // Wrapping 32-bit milliseconds: the two clocks' difference cancels in the round trip. The
    // time since the start, the clock the request was stamped with: the re-based time differs
    // from it by the server's time once a first sync has moved the base.
    const auto now = static_cast<std::uint32_t>(clock->getTimeMs());
    // Example: with timeDelta 4020, serverTime 5020 and now 1040 the round trip is 4020 + 1040 -
    // 5020 = 40 ms. Unsigned arithmetic keeps this right when a clock wraps past 2^32.
    const std::uint32_t rtt = packet->timeDelta + now - packet->serverTime;
    // A round trip of 2^31 or more reads as negative here; such a packet gets no reply and leaves
    // the clock alone.
    if (static_cast<std::int32_t>(rtt) < 0)
        return;

    auto reply = std::shared_ptr<C2SPacketSntpReply>(new C2SPacketSntpReply());
    // The raw difference between this clock and the server's, which may wrap; in the example above
    // it is 1040 - 5020 modulo 2^32.
    reply->timeDelta = now - packet->serverTime;
    reply->clientTime = now;
    // Without a network object the reply is dropped, but the clock is still set below.
    if (ClientNetwork* network = ClientNetwork::Instance())
        network->sendPacket(std::move(reply));

    // Half the round trip stands for the way back from the server, which assumes both directions
    // take equally long: 5020 + 40 / 2 = 5040.
    const std::uint32_t serverNow = packet->serverTime + rtt / 2;
    // At 50 ms a tick, 5040 gives tick 100 and a rest of 40; the clock then gets tick 100 with
    // offset -40 and reads 5000 + 40 = 5040.
    const std::uint32_t tick = serverNow / SyncTick::TickMs;
    const std::uint32_t rest = serverNow - tick * SyncTick::TickMs;
    // The clock reads tick * 50 - offset afterwards, so the rest goes in negated to read the
    // server's time rather than twice the rest behind it.
    clock->setTick(tick, -static_cast<std::int64_t>(rest));
    ZEPH_LOG_INFO("SyncTick now tick %u rtt %u", static_cast<unsigned>(clock->getCurrentTick()),
                  static_cast<unsigned>(rtt));
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketCheckCSVersionResult>& packet)
{
    if (packet->success != 0)
    {
        APPLICATION::CheckCSVersionSuccEvent::fire();
        ZEPH_LOG_INFO("recv S2CPacketCheckCSVersionResult, check succ...");
        return;
    }
    APPLICATION::CheckCSVersionFailEvent::fire();
    reportStatusCode("10");
    ZEPH_LOG_ERROR("recv S2CPacketCheckCSVersionResult, check version fail, cur version = %d, server version = %d",
                   EngineVersionSetting::getEngineVersion(), packet->serverVersion);
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketGotoOtherGame>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketGotoOtherGame");
    ZEPH_LOG_INFO("recv S2CPacketGotoOtherGame");
    // The address is always empty: the application finds the other game's server itself.
    if (hooks().resetGameAddr)
        hooks().resetGameAddr(packet->targetUserId, packet->gameType, packet->mapId, ZEPH::String(), packet->attr);
}
}
