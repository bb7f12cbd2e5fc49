/*
 * Keeps the server connection going from the frame loop and gives the network layer its way back
 * into the game. NetworkTick reads the connection state, replaces a lost connection, ticks the
 * client network once a world exists, and then measures the ping at intervals. The hooks handed to
 * ClientNetwork look up the game or the Quadron at each call instead of holding a pointer, so
 * without that object they do nothing or give an empty answer.
 */
#include "client/app/CGame.h"

#include "client/app/TimerArea.h"
#include "client/app/WorldPacketHooks.h"
#include "client/entity/EntityClient.h"
#include "client/network/ClientNetwork.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/system/Pinger.h"
#include "client/entity/ControlBase.h"
#include "logic/world/WorldTickClock.h"

namespace GameClient
{
namespace
{
constexpr std::uint32_t PingIntervalMilliseconds = 5000;
// Shorter than the interval, so a request has normally run out before sendPing replaces it.
constexpr int PingTimeoutMilliseconds = 2000;
constexpr std::int32_t NoPing = 999;
constexpr std::int32_t StateUnused = 3;
constexpr std::int32_t StateLost = 6;

std::uint32_t engineMilliseconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getTimerMilliseconds() : 0;
}
}

void CGame::installNetworkGameHooks()
{
    QUADRON::ClientNetworkGameHooks hooks;
    hooks.reportStatus = [](const char* eventKey, const char* code) {
        if (CGame* game = CGame::Instance())
            game->notifyGameStatus(eventKey, code);
    };
    hooks.reportEnterGameStatus = [](const char* eventKey, const char* code) {
        if (CGame* game = CGame::Instance())
            game->dataReportNotType(eventKey, code, false);
    };
    hooks.enterGameWithTeam = [] { return CGame::Instance() != nullptr && CGame::Instance()->getEnterGameWithTeam(); };
    hooks.raisePlayerEvent = [](const char* text, std::int32_t value) {
        QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
        // An event that arrives without a main player or its control is dropped, not kept for
        // later.
        QUADRON::Entity* mainPlayer = quadron != nullptr ? quadron->player : nullptr;
        if (mainPlayer != nullptr && quadron->playerControl != nullptr)
            quadron->playerControl->raisePlayerEvent(*mainPlayer, text, value);
    };
    hooks.world = []() -> QUADRON::World* {
        QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
        return quadron != nullptr ? quadron->world : nullptr;
    };
    hooks.clearEnterGameWait = [] {
        if (CGame* game = CGame::Instance())
            game->clearEnterGameWait();
    };
    hooks.setControlVersion = [](std::uint16_t version) {
        QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
        if (quadron != nullptr && quadron->playerControl != nullptr)
            quadron->playerControl->setControlVersion(version);
    };
    hooks.onAppExpResult = [](std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth,
                              std::int32_t fifth, std::int32_t sixth, std::int32_t seventh) {
        if (CGame* game = CGame::Instance())
            game->onAppExpResult(first, second, third, fourth, fifth, sixth, seventh);
    };
    hooks.resetGameAddr = [](std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                             const ZEPH::String& addr, const ZEPH::String& attr) {
        if (CGame* game = CGame::Instance())
            game->resetGameAddr(targetUserId, gameType, mapId, addr, attr);
    };
    // The whole set is moved away on the next line, so the packet hooks have to be added first.
    addWorldPacketHooks(hooks);
    QUADRON::ClientNetwork::setGameHooks(std::move(hooks));
}

std::int32_t CGame::networkConnectionState() const
{
    if (m_hooks.network.connectionState)
        return m_hooks.network.connectionState();
    // -1 stands for no client network. It matches none of the states NetworkTick acts on, so no
    // ping is sent if a reconnect leaves the pointer null.
    return m_pClientNetwork != nullptr ? m_pClientNetwork->state : -1;
}

void CGame::NetworkTick()
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::NetworkTick");
    TimerArea area("NetworkTick");
    const bool singlePlayer = m_pQuadron != nullptr && m_pQuadron->singleGame;
    if (m_pClientNetwork == nullptr || singlePlayer || m_bSuspended)
        return;
    const std::int32_t state = networkConnectionState();
    if (state == StateUnused)
        return;
    frameCall("NetworkTick");

    if (state == StateLost)
    {
        if (m_hooks.network.destroy)
            m_hooks.network.destroy();
        else
            ZEPH::Singleton<QUADRON::ClientNetwork>::destroy();
        // The pointer must not outlive the destroyed network, so it is cleared before
        // connectServer runs. The tests below allow for a reconnect that sets no new one.
        m_pClientNetwork = nullptr;
        connectServer(m_startParameter.ip, m_startParameter.port, m_startParameter.reqId);
        ZEPH_LOG_WARNING("game:network on retry connect.");
    }

    // Without a world the network is not ticked, though the ping below can still run. Suspension
    // and pointers are tested again because the reconnect may have changed them.
    if (!m_bSuspended && m_pQuadron != nullptr && m_pQuadron->world != nullptr && m_pClientNetwork != nullptr)
    {
        frameCall("ClientNetwork::tick");
        if (m_hooks.frame.networkTick)
            m_hooks.frame.networkTick();
        else
            m_pClientNetwork->tick();
    }

    // Read anew, since the reconnect or the tick may have moved the state on.
    const std::int32_t connected = networkConnectionState();
    if (m_pClientNetwork != nullptr && (connected == 1 || connected == 2))
        sendPing();
}

bool CGame::hasPingOutcome() const
{
    return m_pinger && m_pinger->isFinished();
}

void CGame::sendPing()
{
    const std::uint32_t now = engineMilliseconds();
    // Unsigned subtraction stays right when the millisecond count wraps: from 4294967000 to 5000
    // it gives 5296, which is past the interval. A difference of exactly 5000 still waits.
    if (now - m_lastPingTime <= PingIntervalMilliseconds)
        return;
    // Taken before m_pinger is replaced, or the last request's answer would be lost. A ping
    // collected here is therefore at least one interval old.
    if (hasPingOutcome())
        m_ping = m_pinger->getValue();
    // The previous request may still be held by its receive thread; it finishes on its own.
    const bool udp = m_hooks.frame.pingUdpPort != 0;
    m_pinger = ZEPH::Pinger::Ping(m_startParameter.ip.c_str(), PingTimeoutMilliseconds, udp,
                                  udp ? m_hooks.frame.pingUdpPort : ZEPH::Pinger::DnsPort);
    m_lastPingTime = engineMilliseconds();
    frameCall("Pinger::Ping", m_lastPingTime);
    // If the new request has already finished, its value wins; otherwise m_ping keeps the earlier
    // one.
    if (hasPingOutcome())
        m_ping = m_pinger->getValue();
    // Has to come before the unsigned cast below, which would turn -1 into 4294967295.
    if (m_ping < 0)
        m_ping = NoPing;
    ZEPH::PerformanceStatistics::AddNetPing(static_cast<std::uint32_t>(m_ping));
}
}
