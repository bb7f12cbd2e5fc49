/*
 * Carries packets between the transport and the game: the transport's callback pushes them into a
 * locked queue, and tick() handles them on the main thread within a time budget, sending
 * connection events to handleConnectEvent() and other packets to the handler registry. connect()
 * installs the callback and keeps the login packet, which goes out once the success event is
 * handled. The received counters change under the queue lock while the handled ones are atomics,
 * and their difference limits how much may wait. Hooks set by the game, kept in one place for the
 * whole program, supply the world and take reports.
 */
#include "client/network/ClientNetwork.h"

#include "engine/debug/CPUTimer.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/thread/ThreadRespondLimits.h"
#include "logic/event/ApplicationEvents.h"
#include "logic/event/NetworkEvents.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketRegistration.h"
#include "logic/world/World.h"
#include "logic/world/WorldTickClock.h"

#include <algorithm>
#include <cinttypes>
#include <iterator>
#include <limits>
#include <utility>

namespace QUADRON
{
namespace
{
// The subscriber lists of the connection and login events exist from program start, so they
// outlive every object that subscribes or fires.
struct ClientNetworkEventListsAtStart
{
    ClientNetworkEventListsAtStart()
    {
        NETWORK::NetworkConnectionSuccessfulEvent::subscriberCount();
        NETWORK::NetworkRetryConnectionEvent::subscriberCount();
        NETWORK::NetworkConnectionFailureEvent::subscriberCount();
        NETWORK::NetworkConnectionTimeoutEvent::subscriberCount();
        NETWORK::NetworkConnectionKickOutEvent::subscriberCount();
        NETWORK::NetworkConnectionDisconnectEvent::subscriberCount();
        APPLICATION::LoginFailureEvent::subscriberCount();
        APPLICATION::LoginGetUserAttrFailEvent::subscriberCount();
        APPLICATION::LoginSuccEvent::subscriberCount();
        APPLICATION::LoginTargetNotExistEvent::subscriberCount();
        APPLICATION::LoginTokenErrorEvent::subscriberCount();
        APPLICATION::ServerQuittingEvent::subscriberCount();
        APPLICATION::BeKickedEvent::subscriberCount();
        APPLICATION::CheckCSVersionSuccEvent::subscriberCount();
        APPLICATION::CheckCSVersionFailEvent::subscriberCount();
    }
};
const ClientNetworkEventListsAtStart clientNetworkEventListsAtStart;

// The engine root's timer in ms, wrapping at 32 bits; 0 without a root or a timer.
std::uint32_t clientNetworkTimerMilliseconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getTimerMilliseconds() : 0;
}

ClientNetworkGameHooks& clientNetworkGameHooks()
{
    // Built on first use, so hooks can be set before a ClientNetwork exists. A hook left unset is
    // empty, and the callers here test for that before calling it.
    static ClientNetworkGameHooks s_hooks;
    return s_hooks;
}

void clientNetworkReportStatus(const char* eventKey, const char* code)
{
    if (const auto& report = clientNetworkGameHooks().reportStatus)
        report(eventKey, code);
}

void clientNetworkReportEnterGameStatus(const char* eventKey, const char* code)
{
    if (const auto& report = clientNetworkGameHooks().reportEnterGameStatus)
        report(eventKey, code);
}
}

void ClientNetwork::setGameHooks(ClientNetworkGameHooks hooks) { clientNetworkGameHooks() = std::move(hooks); }

const ClientNetworkGameHooks& ClientNetwork::gameHooks() { return clientNetworkGameHooks(); }

ClientNetwork::ClientNetwork()
    : m_pTransport(newTransport())
    , m_pHandlerRegistry(std::make_shared<S2CPacketDispatch>())
{
    registerPacketTypes();
    registerPacketHandlers(*m_pHandlerRegistry);
}

ClientNetwork::~ClientNetwork()
{
    // First, so that the transport's thread never pushes into a half-destroyed object.
    if (!m_bTransportShutDown.exchange(true))
        m_pTransport->shutdown();
    m_pPendingLogin.reset();
    {
        std::lock_guard<std::mutex> guard(m_queueMutex);
        m_packetQueue.clear();
    }
    m_pTransport.reset();
    m_pHandlerRegistry.reset();
}

std::shared_ptr<RaknetInstance> ClientNetwork::newTransport()
{
    return std::make_shared<RaknetInstance>(ZEPH::String(), 0, 0);
}

void ClientNetwork::connect(const ZEPH::String& host, std::uint16_t port, std::shared_ptr<DataPacket> loginPacket)
{
    ZEPH_LOG_DEBUG("begin to connect to game server [%s:%u]", host.c_str(), static_cast<unsigned>(port));
    state = emStateConnecting;
    // Set before connecting, so that even the first event finds its way into the queue. The
    // callback holds a bare this, so the transport must be shut down before this object goes.
    m_pTransport->setPacketCallback([this](const std::shared_ptr<DataPacket>& packet) { return pushPacket(packet); });
    m_pTransport->connect(host, port, nullptr);
    // Storing it after connect() is soon enough: the success event waits in the queue until
    // handlePackets() reads it. A null packet means that no login is sent.
    m_pPendingLogin = std::move(loginPacket);
}

void ClientNetwork::resetRaknetInstance()
{
    // Stopped first, so that nothing more arrives from it. The frame dispatching takes its next
    // packet from the emptied batch, so a handler may reset.
    m_pTransport->shutdown();
    m_takenPackets.clear();
    {
        std::lock_guard<std::mutex> guard(m_queueMutex);
        m_packetQueue.clear();
        m_nReceivedPackets = 0;
        m_nReceivedBytes = 0;
        m_nHandledPackets.store(0, std::memory_order_relaxed);
        m_nHandledBytes.store(0, std::memory_order_relaxed);
    }
    m_pTransport = newTransport();
}

void ClientNetwork::tick()
{
    // Handled before the flush, so that answers sent by the handlers can leave in the same frame.
    handlePackets();
    if (!m_bSendByInterval)
    {
        const bool timed = ZEPH::CPUTimer::IsActive();
        if (timed)
            ZEPH::CPUTimer::Begin("FlushPacket");
        m_pTransport->requestFlush();
        if (timed)
            ZEPH::CPUTimer::End();
    }
    m_nPing = m_pTransport->getPing();
}

void ClientNetwork::handlePackets()
{
    // Read once and kept, so that Begin and End stay paired even if the timer is switched on or
    // off by a handler.
    const bool timed = ZEPH::CPUTimer::IsActive();
    if (timed)
        ZEPH::CPUTimer::Begin("HandlePacket");

    // 64 bits: neither a large budget nor the multiplier can wrap the allowance to 0.
    constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();
    const bool rooted = ZEPH::Root::Instance() != nullptr;
    const std::uint64_t budget =
        rooted ? static_cast<std::uint32_t>(ZEPH::ThreadRespondLimits::getMaxHandleMilliseconds()) : unlimited;
    // The budget is the time aimed at, the allowance the time permitted. With a budget of 10 ms, a
    // frame that takes 10 ms or more doubles the multiplier: the next may run for 20, then 40, up
    // to the budget times MaxBudgetMultiplier. A frame that stays below 10 resets it to 1. A
    // budget of 0 gives an allowance of 0, and the loop takes no packet.
    const std::uint64_t allowance = rooted ? budget * s_nBudgetMultiplier : unlimited;
    const std::uint32_t start = clientNetworkTimerMilliseconds();
    std::uint32_t now = start;

    // The queue is taken whole under one lock, not a packet at a time; what the budget or a
    // failed connection leaves goes back in front of what arrived meanwhile.
    std::deque<std::shared_ptr<DataPacket>>& taken = m_takenPackets;
    while (allowance != 0)
    {
        if (taken.empty())
        {
            std::lock_guard<std::mutex> guard(m_queueMutex);
            if (m_packetQueue.empty())
                break;
            taken.swap(m_packetQueue);
        }
        // Moved out before handling: a handler that resets the transport clears the batch, and
        // this pointer keeps its packet alive until the handler is done.
        std::shared_ptr<DataPacket> packet = std::move(taken.front());
        taken.pop_front();
        // Counted before it is handled, so that a handler's reset of the transport zeroes it too.
        m_nHandledPackets.store(m_nHandledPackets.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        m_nHandledBytes.store(m_nHandledBytes.load(std::memory_order_relaxed) +
                                  (packet != nullptr ? packet->receivedBytes : 0),
                              std::memory_order_relaxed);
        if (packet != nullptr)
        {
            if (packet->isConnEvent())
            {
                handleConnectEvent(static_cast<const RaknetInstance::ConnEventPacket&>(*packet).event);
                // Stopping here leaves the remaining packets for a later frame, or for a reset to
                // drop. emStateConnectFailed itself meets the test, so a failed attempt ends the
                // loop at once.
                if (state >= emStateConnectFailed)
                    break;
            }
            else
            {
                m_pHandlerRegistry->handlePacket(packet);
                now = clientNetworkTimerMilliseconds();
            }
        }
        // Tested after a packet, so a nonzero allowance lets at least one waiting packet through,
        // however slow it is. The unsigned difference survives the timer's wrap: from 0xFFFFFFF0
        // to 0x10 is 32 ms.
        if (static_cast<std::uint32_t>(now - start) >= allowance)
            break;
    }
    if (!taken.empty())
    {
        std::lock_guard<std::mutex> guard(m_queueMutex);
        m_packetQueue.insert(m_packetQueue.begin(), std::make_move_iterator(taken.begin()),
                             std::make_move_iterator(taken.end()));
        // Moving leaves null pointers behind. Kept, they would be taken next frame and counted as
        // handled on top of the real packets, and the handled count would pass the received one.
        taken.clear();
    }

    if (static_cast<std::uint32_t>(now - start) >= budget)
        s_nBudgetMultiplier = std::min(s_nBudgetMultiplier * 2, MaxBudgetMultiplier);
    else
        s_nBudgetMultiplier = 1;

    if (timed)
        ZEPH::CPUTimer::End();
}

void ClientNetwork::handleConnectEvent(const RaknetInstance::ConnEvent& event)
{
    if (const auto& raise = clientNetworkGameHooks().raisePlayerEvent)
        raise("connEvent", event.type);

    switch (event.type)
    {
    case RaknetInstance::ConnEvent::emConnectSuc:
        // Needed first: sendPacket() addresses the sntp packet and the login with this id.
        m_nSessionId = event.guid;
        state = emStateConnected;
        ZEPH_LOG_INFO("_ClientNetwork_handleConnectEvent_emConnectSuc");
        NETWORK::NetworkConnectionSuccessfulEvent::fire();
        sendSntp();
        if (m_pPendingLogin != nullptr)
            sendPacket(std::move(m_pPendingLogin));
        m_pPendingLogin.reset();
        break;
    case RaknetInstance::ConnEvent::emConnectFailed:
        handleConnectFailed();
        break;
    case RaknetInstance::ConnEvent::emConnectTimeout:
        handleConnectTimeout();
        break;
    case RaknetInstance::ConnEvent::emConnectKickOut:
        state = emStateIdle;
        ZEPH_LOG_INFO("_ClientNetwork_handleConnectEvent_emConnectKickOut");
        NETWORK::NetworkConnectionKickOutEvent::fire();
        break;
    default:
        state = emStateIdle;
        ZEPH_LOG_INFO("_ClientNetwork_handleConnectEvent_emDisconnect");
        NETWORK::NetworkConnectionDisconnectEvent::fire();
        break;
    }
}

void ClientNetwork::handleConnectFailed()
{
    state = emStateConnectFailed;
    ZEPH_LOG_INFO("_ClientNetwork_handleConnectEvent_emConnectFailed");
    if (!s_bRetriedOnce)
    {
        // Set before the hook and the event run, so that a further failure, whatever they start,
        // takes the path below.
        s_bRetriedOnce = true;
        const auto& withTeam = clientNetworkGameHooks().enterGameWithTeam;
        // The retry event is the fallback: it fires when the hook is unset or returns false, and
        // is left out when the hook returns true.
        if (!withTeam || !withTeam())
            NETWORK::NetworkRetryConnectionEvent::fire();
        clientNetworkReportStatus("korvex_game_retry_connect", "1");
        clientNetworkReportEnterGameStatus("korvex_enter_game_status_new", "1");
        return;
    }
    ZEPH_LOG_INFO("_ClientNetwork_handleConnectEvent_emConnectFailed_retry_failed");
    NETWORK::NetworkConnectionFailureEvent::fire();
    clientNetworkReportStatus("korvex_game_error_code_new", "6");
    clientNetworkReportEnterGameStatus("korvex_enter_game_status_new", "6");
}

void ClientNetwork::handleConnectTimeout()
{
    // The state from before the timeout picks the report, so it must be tested before it becomes
    // idle below.
    if (state == emStateInGame)
    {
        clientNetworkReportEnterGameStatus("korvex_game_disconnect", "2");
    }
    else
    {
        clientNetworkReportStatus("korvex_game_error_code_new", "4");
        clientNetworkReportEnterGameStatus("korvex_enter_game_status_new", "4");
    }
    state = emStateIdle;
    ZEPH_LOG_INFO("_ClientNetwork_handleConnectEvent_emConnectTimeout");
    NETWORK::NetworkConnectionTimeoutEvent::fire();
}

bool ClientNetwork::pushPacket(const std::shared_ptr<DataPacket>& packet)
{
    const std::uint64_t bytes = packet != nullptr ? packet->receivedBytes : 0;
    std::lock_guard<std::mutex> guard(m_queueMutex);
    // A handled count read here never exceeds the received one: the packets it counts came in
    // under this lock before the main thread took them, and a reset zeroes both under it.
    const std::size_t waitingPackets = m_nReceivedPackets - m_nHandledPackets.load(std::memory_order_relaxed);
    // Waiting means received but not yet handled, so it includes the batch handlePackets() has
    // taken: 100 received and 40 handled leave 60, even with the queue empty. A stale handled
    // count is too low at worst, which makes the limits stricter, never looser.
    const std::uint64_t waitingBytes = m_nReceivedBytes - m_nHandledBytes.load(std::memory_order_relaxed);
    // The end of a connection must reach the main thread whatever waits before it.
    const bool connEvent = packet != nullptr && packet->isConnEvent();
    // The packet count must be below its limit, while the bytes may fill theirs exactly.
    // Connection events pass regardless and still count.
    if (!connEvent && (waitingPackets >= MaxWaitingPackets || waitingBytes + bytes > MaxWaitingBytes))
    {
        ZEPH_LOG_ERROR("the server sends faster than the game handles: %zu packets of %" PRIu64
                       " received bytes wait, a packet of %" PRIu64 " more is past the limit of %zu packets or %" PRIu64
                       " bytes",
                       waitingPackets, waitingBytes, bytes, MaxWaitingPackets, MaxWaitingBytes);
        return false;
    }
    m_packetQueue.push_back(packet);
    ++m_nReceivedPackets;
    m_nReceivedBytes += bytes;
    return true;
}

void ClientNetwork::sendPacket(std::shared_ptr<DataPacket> packet)
{
    m_pTransport->sendPacket(std::move(packet), m_nSessionId);
}

void ClientNetwork::logout()
{
    sendPacket(std::shared_ptr<DataPacket>(new C2SPacketLogout()));
    ZEPH_LOG_INFO("logout");
}

void ClientNetwork::sendSntp()
{
    const auto& clientWorld = clientNetworkGameHooks().world;
    // Each link may be absent: with no hook, no world or no clock, nothing is sent and the
    // connection goes on to the login.
    const World* world = clientWorld ? clientWorld() : nullptr;
    const SyncTick* clock = world != nullptr ? world->getTickClock() : nullptr;
    if (clock == nullptr)
        return;
    auto packet = std::shared_ptr<C2SPacketSntp>(new C2SPacketSntp());
    packet->clientTime = static_cast<std::uint32_t>(clock->getTimeMs());
    sendPacket(std::move(packet));
    ZEPH_LOG_INFO("Send sntp packet");
}

void ClientNetwork::setSendFrameTime(std::int32_t milliseconds)
{
    m_pTransport->setSendInterval(milliseconds);
    // With 50, tick() leaves the sending to the transport's interval; with 0 or less it requests a
    // flush every tick.
    m_bSendByInterval = milliseconds > 0;
}

std::size_t ClientNetwork::getQueuedPacketCount() const
{
    // A handler may call this, as the lock is not held while packets are handled; it then gets
    // only what has arrived since the batch was taken.
    std::lock_guard<std::mutex> guard(m_queueMutex);
    return m_packetQueue.size();
}
}
