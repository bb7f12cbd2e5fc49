#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"
#include "logic/network/RaknetInstance.h"
#include "logic/network/S2CPacketDispatch.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace QUADRON
{
class DataPacket;
class Entity;
class Instance;
class MapInstance;
class World;

// What the connection needs of the game above it; the application fills them once it exists.
// Unset hooks report nothing, raise no player event, retry a first failure and send no time
// request.
struct ClientNetworkGameHooks
{
    // The connection's progress for the shell: a game status, and an enter-game report.
    std::function<void(const char* eventKey, const char* code)> reportStatus;
    std::function<void(const char* eventKey, const char* code)> reportEnterGameStatus;
    // Whether the player enters with a team, who then answers a first failure instead of a retry.
    std::function<bool()> enterGameWithTeam;
    // The main player's script event ("connEvent", "gameOverEvent") with one value; nothing
    // without a main player.
    std::function<void(const char* text, std::int32_t value)> raisePlayerEvent;
    // The client world, or null while there is none.
    std::function<World*()> world;
    // What the server's connection-level packets change in the application.
    std::function<void()> clearEnterGameWait;
    std::function<void(std::uint16_t version)> setControlVersion;
    std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t)>
        onAppExpResult;
    std::function<void(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                       const ZEPH::String& addr, const ZEPH::String& attr)>
        resetGameAddr;

    // What the world packets need of the client world object: its current map and main player
    // (null while there is none) and the render partial tick.
    std::function<MapInstance*()> currentMap;
    std::function<Entity*()> mainPlayer;
    std::function<float()> partialTick;
    // A server move of a client entity: the drawn position starts where it is drawn now.
    std::function<void(Entity& entity, std::int32_t hitchingToId, const ZEPH::Vector3& position, float yaw, float pitch,
                       float ticks, float partialTick)>
        applyServerMovement;
    // Where the entity was drawn when its last move arrived, seen from the part's drawn frame;
    // none when the part is no client CSG shape.
    std::function<std::optional<ZEPH::Vector3>(Entity& entity, Instance& part, float partialTick)>
        previousRenderPositionOn;
};

// The connection to the game server as the main thread sees it. Everything the transport
// receives, server packets and connection events alike, arrives from the transport's thread in
// a locked queue; the main thread hands the packets to the handler registry within the frame's
// budget and handles the connection events itself. Outgoing packets go straight to the
// transport, addressed to the server session. One instance at a time.
class ClientNetwork : public ZEPH::Singleton<ClientNetwork>
{
public:
    enum State : std::int32_t
    {
        emStateConnecting = 0,
        emStateConnected = 1,
        emStateInGame = 2,
        emStateConnectFailed = 3,
        emStateIdle = 4,
    };

    static constexpr std::int32_t PingBeforeFirstTick = -3;
    // A backlog may stretch the dispatch of one frame to at most so many budgets.
    static constexpr std::uint32_t MaxBudgetMultiplier = 8;
    // What may wait for the main thread: a server sending faster than the game handles ends
    // its connection here, as a lost one, since dropping packets would leave the game wrong. A
    // decoded packet takes up to about 25 times its received bytes. The sample's two-player
    // game has at most 5 packets of 205 bytes waiting; a whole scene of some 100000 instances
    // sent at once stays well within both.
    static constexpr std::size_t MaxWaitingPackets = std::size_t{1} << 19;
    static constexpr std::uint64_t MaxWaitingBytes = std::uint64_t{32} << 20;

    ClientNetwork();
    ~ClientNetwork();
    ClientNetwork(const ClientNetwork&) = delete;
    ClientNetwork& operator=(const ClientNetwork&) = delete;

    // The login packet is sent once the connection is up. Failures arrive as events.
    void connect(const ZEPH::String& host, std::uint16_t port, std::shared_ptr<DataPacket> loginPacket);
    // A new transport in place of the old one, with no receive callback and interval 0. What the
    // old one received and is not handled yet is dropped, also from a handler's own frame: it
    // came from the server being left.
    void resetRaknetInstance();
    // Once a frame: dispatch, the flush request, the ping.
    void tick();
    void handlePackets();
    void handleConnectEvent(const RaknetInstance::ConnEvent& event);
    // The receive callback; any thread. False, with a log line, for a packet past the waiting
    // limits; a connection event always gets in.
    bool pushPacket(const std::shared_ptr<DataPacket>& packet);
    // To the server session, whatever the state: without a session the transport drops it.
    void sendPacket(std::shared_ptr<DataPacket> packet);
    void logout();
    // The time-synchronisation request, while the client world has its clock.
    void sendSntp();
    // A positive interval batches the sends; tick then requests no flush.
    void setSendFrameTime(std::int32_t milliseconds);

    std::int32_t getPing() const { return m_nPing; }
    std::uint64_t getSessionId() const { return m_nSessionId; }
    bool isSendByInterval() const { return m_bSendByInterval; }
    const std::shared_ptr<RaknetInstance>& getTransport() const { return m_pTransport; }
    const std::shared_ptr<S2CPacketDispatch>& getHandlerRegistry() const { return m_pHandlerRegistry; }
    std::size_t getQueuedPacketCount() const;

    static void setGameHooks(ClientNetworkGameHooks hooks);
    static const ClientNetworkGameHooks& gameHooks();
    // The server packets' handlers, in ascending id.
    static void registerPacketHandlers(S2CPacketDispatch& dispatch);

    // Process-wide: they outlive every instance.
    static bool hasRetriedOnce() { return s_bRetriedOnce; }
    static std::uint32_t getBudgetMultiplier() { return s_nBudgetMultiplier; }

    // Read by the application; it sets emStateInGame itself.
    std::int32_t state = emStateIdle;

private:
    void handleConnectFailed();
    void handleConnectTimeout();
    static std::shared_ptr<RaknetInstance> newTransport();

    std::shared_ptr<RaknetInstance> m_pTransport;
    std::shared_ptr<S2CPacketDispatch> m_pHandlerRegistry;
    std::uint64_t m_nSessionId = 0;
    std::deque<std::shared_ptr<DataPacket>> m_packetQueue;
    mutable std::mutex m_queueMutex;
    // The main thread's share of the queue while it dispatches; empty between frames.
    std::deque<std::shared_ptr<DataPacket>> m_takenPackets;
    // What the receive callback let in and what the main thread took of it to handle, since the
    // transport was made: the difference waits. The first pair changes under the queue lock.
    // The main thread alone writes the second, with plain stores (a locked instruction a packet
    // cost more than the whole dispatch), and the callback reads it, so a packet taken frees its
    // room at once.
    std::size_t m_nReceivedPackets = 0;
    std::uint64_t m_nReceivedBytes = 0;
    std::atomic<std::size_t> m_nHandledPackets{0};
    std::atomic<std::uint64_t> m_nHandledBytes{0};
    std::shared_ptr<DataPacket> m_pPendingLogin;
    std::int32_t m_nPing = PingBeforeFirstTick;
    bool m_bSendByInterval = false;
    std::atomic<bool> m_bTransportShutDown{false};

    static inline bool s_bRetriedOnce = false;
    static inline std::uint32_t s_nBudgetMultiplier = 1;
};
}
