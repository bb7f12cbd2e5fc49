#pragma once

#include "engine/memory/String.h"
#include "logic/network/DataPacket.h"
#include "platform/rudp/RakNetTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace RakNet
{
class RakPeerInterface;
struct Packet;
}

namespace ZEPH
{
class UThread;
}

namespace QUADRON
{
class RaknetSession;

// The game protocol's transport over one reliable-UDP peer with at most one connection. Its
// owner calls it from the main thread only. The thread "Raknetinstance" does all the work on
// the wire: it turns the kit's messages into connection events and batch messages into packets
// (RaknetSession.h gives the format), both for the owner's receive callback, and sends the
// queued packets in the session's channel streams.
class RaknetInstance
{
public:
    static constexpr std::uint32_t TimeoutMilliseconds = 180000;
    // How many time-outs may pass without anything received.
    static constexpr std::int64_t RecvedTimeoutFactor = 7;
    static constexpr unsigned int MaxConnections = 1;
    static constexpr unsigned int ConnectAttempts = 30;
    static constexpr unsigned int MillisecondsBetweenAttempts = 300;
    static constexpr std::size_t MaxLocalAddressLength = 19;
    static constexpr std::uint64_t NoSession = ~std::uint64_t{0};
    // What one pass of the thread takes at most of each direction.
    static constexpr unsigned int MessagesPerPass = 100;
    static constexpr unsigned int PacketsPerPass = 100;
    static constexpr unsigned int IdleWaitMilliseconds = 5;
    // How long a shutdown waits for the server to acknowledge what was sent last (a quitting
    // player's final moves, block changes and logout), sending lost datagrams again: without
    // it one lost datagram leaves the others seeing the player where it was until the server's
    // time-out. A server that answers ends the wait at once; one that is gone costs this much.
    static constexpr unsigned int ShutdownDeliveryMilliseconds = 3000;

    struct ConnEvent
    {
        enum Type : std::int32_t
        {
            emConnectSuc = 0,
            emConnectFailed = 1,
            emConnectTimeout = 2,
            emConnectKickOut = 3,
            emDisconnect = 4,
        };

        // The session concerned; NoSession when there is none.
        std::uint64_t guid = NoSession;
        std::int32_t type = emDisconnect;
        RakNet::SystemAddress address = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    };

    // A connection event on its way through the owner's packet queue.
    class ConnEventPacket : public DataPacket
    {
    public:
        explicit ConnEventPacket(const ConnEvent& connEvent)
            : event(connEvent)
        {
        }
        unsigned short getPacketId() const override { return 0; }
        int getChannel() const override { return 0; }
        bool isConnEvent() const override { return true; }

        ConnEvent event;
    };

    // False when the owner can take no more: the transport then ends the connection as lost.
    using PacketCallback = std::function<bool(const std::shared_ptr<DataPacket>&)>;

    // The peer exists from here on, not started.
    RaknetInstance(const ZEPH::String& localAddress, std::uint16_t localPort, std::int32_t sendInterval);
    ~RaknetInstance();
    RaknetInstance(const RaknetInstance&) = delete;
    RaknetInstance& operator=(const RaknetInstance&) = delete;

    void setup(const ZEPH::String& localAddress, std::uint16_t localPort);
    // Before connect; not while the transport runs.
    void setPacketCallback(PacketCallback callback);
    // Starts the peer and the attempt; a failure arrives as an emConnectFailed event, delivered
    // before this returns. firstPacket goes out as soon as the connection is accepted.
    void connect(const ZEPH::String& host, std::uint16_t port, std::shared_ptr<DataPacket> firstPacket);
    // Never blocks, never fails. Only a running transport takes requests: until then they are
    // dropped at once rather than kept for a thread that never comes. A request for a session
    // that does not exist (yet) is dropped by the thread.
    void sendPacket(std::shared_ptr<DataPacket> packet, std::uint64_t session);

    void setSendInterval(std::int32_t milliseconds) { m_nSendInterval.store(milliseconds, std::memory_order_relaxed); }
    std::int32_t getSendInterval() const { return m_nSendInterval.load(std::memory_order_relaxed); }
    void requestFlush() { m_bFlushRequested.store(true, std::memory_order_release); }
    bool isFlushRequested() const { return m_bFlushRequested.load(std::memory_order_acquire); }
    // The last measured round trip in ms: 0 before the transport runs, -1 without a session.
    std::int32_t getPing() const { return m_nPing.load(std::memory_order_relaxed); }

    // Stops the thread, after a last pass that sends what is queued, then the peer, once.
    void shutdown();
    bool isStopped() const { return m_bStopped.load(std::memory_order_acquire); }

    std::int64_t getRecvedTimeoutThreshold() const { return m_nRecvedTimeoutThreshold; }
    const ZEPH::String& getLocalAddress() const { return m_strLocalAddress; }
    std::uint16_t getLocalPort() const { return m_nLocalPort; }

    // The transport thread's work, public for the fuzz target and the tests: one batch message
    // (identifier included) from the session of the GUID value, each packet to the callback; a
    // refused packet ends the session as lost, and the rest of the message is dropped.
    void handleNormalData(std::uint64_t guid, const RakNet::Packet& message);

private:
    struct SendQueue;

    void threadLoop(const std::atomic<bool>* stopFlag);
    // True when the kit had no more messages waiting.
    bool receivePackets(unsigned int limit);
    void handleConnectionAccepted(const RakNet::Packet& message);
    // Removes the session and reports its end, under the sessions lock.
    void endSession(std::uint64_t guid, ConnEvent::Type type);
    // True when fewer than limit packets were appended.
    bool flushSendQueue(unsigned int limit);
    void appendPacket(RaknetSession& session, const DataPacket& packet);
    void flushSessions();
    // To the receive callback when one is set; dropped otherwise.
    void pushConnEvent(const ConnEvent& event);

    std::shared_ptr<RakNet::RakPeerInterface> m_pPeer;
    PacketCallback m_receiveCallback;
    std::map<std::uint64_t, std::shared_ptr<RaknetSession>> m_sessions;
    std::mutex m_sessionsMutex;
    std::unique_ptr<ZEPH::UThread> m_pThread;
    // Whether the thread was started and not yet stopped; the main thread's.
    bool m_bThreadRunning = false;
    bool m_bConnectCalled = false;
    std::unique_ptr<SendQueue> m_pSendQueue;
    std::shared_ptr<DataPacket> m_pFirstPacket;
    ZEPH::String m_strLocalAddress;
    std::uint16_t m_nLocalPort = 0;
    std::atomic<std::int32_t> m_nSendInterval{0};
    std::atomic<bool> m_bFlushRequested{false};
    std::atomic<std::int32_t> m_nPing{0};
    std::atomic<bool> m_bStopped{false};
    std::int64_t m_nRecvedTimeoutThreshold = 0;
};
}
