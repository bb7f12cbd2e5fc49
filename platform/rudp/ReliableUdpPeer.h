#pragma once

#include "platform/rudp/PeerServiceThread.h"
#include "platform/rudp/RakPeerInterface.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

struct _ENetAddress;
struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;
struct _ENetPacket;

namespace RakNet
{
// The peer over ENet: one ENet host with seven channels (the game's 0 to 5, the kit's own 6),
// its own GUID, and the process's service thread keeps acknowledgements, resends and pings
// going at least every 5 ms while it is started (Receive services the host too, whenever it has nothing
// queued). One lock guards the host. A connection counts from the
// other side's hello (PeerDatagram.h): 16 on the side that connected, 19 on the side that
// accepted; a notice of closing gives 21 on the other side, a lost or timed-out connection 22.
// A peer may connect again to an address while its old connection there still closes: the
// accepting side ends its old one (21, unless it closed it itself) before it raises the new one.
class ReliableUdpPeer : public RakPeerInterface, private ServicedHost
{
public:
    ReliableUdpPeer();
    ~ReliableUdpPeer() override;
    ReliableUdpPeer(const ReliableUdpPeer&) = delete;
    ReliableUdpPeer& operator=(const ReliableUdpPeer&) = delete;

    StartupResult Startup(unsigned int maxConnections, const SocketDescriptor* descriptors,
                          unsigned int descriptorCount, int threadPriority) override;
    void SetMaximumIncomingConnections(unsigned short count) override;
    void SetSocketRebind(bool rebind) override;
    ConnectionAttemptResult Connect(const char* host, std::uint16_t port, const char* password, int passwordLength,
                                    const void* publicKey, unsigned int connectionSocketIndex,
                                    unsigned int attemptCount, unsigned int millisecondsBetweenAttempts,
                                    std::uint32_t timeoutMilliseconds) override;
    void SetOccasionalPing(bool doPing) override;
    void SetTimeoutTime(std::uint32_t milliseconds, const SystemAddress& target) override;
    std::uint32_t GetTimeoutTime(const SystemAddress& target) override;
    Packet* Receive() override;
    void DeallocatePacket(Packet* packet) override;
    bool WaitForIncoming(unsigned int milliseconds) override;
    void InterruptWait() override;
    std::uint32_t Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
                       char orderingChannel, const AddressOrGUID& target, bool broadcast,
                       std::uint32_t forceReceiptNumber) override;
    void CloseConnection(const AddressOrGUID& target, bool sendDisconnectionNotification,
                         unsigned char orderingChannel, PacketPriority priority) override;
    int GetLastPing(const AddressOrGUID& target) const override;
    void Shutdown(unsigned int blockMilliseconds, unsigned char orderingChannel, PacketPriority priority) override;
    RakNetGUID GetMyGUID() const override;
    SystemAddress GetMyBoundAddress() const override;

    // Test hooks. The share of received datagrams this peer drops (a negative rate follows
    // PeerTestHooks::lossRate). A silent peer neither services its host nor sends, as a peer
    // whose process hangs: the other side loses it after its time-out.
    void SetLossRateForTesting(double rate);
    void SetSilentForTesting(bool silent);

private:
    struct Connection
    {
        bool outgoing = false;
        bool greeted = false;
        // Closed here: ENet's end of it raises nothing.
        bool closing = false;
        // This side's hello waits until a connection closed here to the same address has
        // delivered what it still had queued, so that the other side sees the old one's last
        // messages and end before the new one.
        bool helloHeld = false;
        RakNetGUID guid;
        std::uint32_t timeoutMilliseconds = 0;
        std::chrono::steady_clock::time_point helloDeadline;
        // Messages that came before the hello, delivered right after it, and their bytes.
        std::vector<Packet*> early;
        std::size_t earlyBytes = 0;
    };

    std::chrono::steady_clock::time_point serviceIfDue(std::chrono::steady_clock::time_point now) override;
    // Takes every event ENet has; the lock is held.
    void serviceLocked();
    void handleConnect(_ENetPeer* peer);
    void handleReceive(_ENetPeer* peer, std::uint8_t channel, _ENetPacket* packet);
    void handleDisconnect(_ENetPeer* peer, std::uint32_t word);
    void handleHello(_ENetPeer* peer, Connection& connection, const std::uint8_t* data, std::size_t size);
    // Whether the hello's GUID may be taken; the connections it replaces go to replaced.
    bool admitGuid(_ENetPeer* peer, const Connection& connection, std::uint64_t value,
                   std::vector<_ENetPeer*>& replaced) const;
    // Ends a connection that the same peer has connected anew in place of, raising its end
    // unless it was closed here.
    void replaceConnection(_ENetPeer* peer);
    void sendHello(_ENetPeer* peer);
    // Whether a connection closed here to the peer's address, and to the same remote peer once
    // that has greeted, still delivers its queued messages.
    bool closingStillDelivers(const _ENetPeer* peer, const Connection& connection) const;
    void releaseHeldHellos();
    // Frees a slot for a connection to the address: a closing connection to it whose messages
    // are all delivered gives its slot up. False when there is none.
    bool freeSlotFor(const _ENetAddress& address);
    void failOverdueAttempts();
    // Closes every open connection with notice and services the host until each has delivered
    // what was queued on it and ended, or the time is up; the lock is held.
    void closeAndDeliver(std::chrono::milliseconds block);
    // Ends the connection now without a word to the other side and forgets it.
    void dropConnection(_ENetPeer* peer);
    void applyTimeouts(_ENetPeer* peer, const Connection& connection);
    void raise(unsigned char identifier, _ENetPeer* peer, const RakNetGUID& guid);
    RakNetGUID guidOf(_ENetPeer* peer, std::uint64_t value) const;
    // The greeted, open connection the target names; null when none. With anyState, also an
    // attempt or a closing connection, an open one first.
    _ENetPeer* findTarget(const AddressOrGUID& target, bool anyState) const;
    void freePackets(std::vector<Packet*>& packets);
    // Queues a message for Receive and wakes a waiter; the lock is held.
    void queueIncoming(Packet* packet);
    static int intercept(_ENetHost* host, _ENetEvent* event);

    // Startup and Shutdown, one at a time; taken before m_mutex.
    std::mutex m_lifecycleMutex;
    mutable std::mutex m_mutex;
    _ENetHost* m_pHost = nullptr;
    std::chrono::steady_clock::time_point m_lastService;
    std::atomic<bool> m_bSilent{false};
    std::unordered_map<_ENetPeer*, Connection> m_connections;
    std::deque<Packet*> m_incoming;
    // Receive emptied the queue: its next call answers null without servicing.
    bool m_bHandedOutAll = false;
    // Shutdown has begun and no Startup has followed: waits end at once.
    bool m_bShutDown = false;
    // WaitForIncoming's wake-up (an event counter; -1 when the system gave none, and a wait
    // then ends only with data or its time), the pending interrupt, and the waiters in poll,
    // whom Shutdown lets go before the socket closes.
    int m_nWakeDescriptor = -1;
    std::atomic<bool> m_bWakePending{false};
    int m_nWaiters = 0;
    std::condition_variable m_waitersGone;
    RakNetGUID m_myGuid;
    SystemAddress m_boundAddress;
    unsigned short m_nMaxIncoming = 0;
    std::uint32_t m_nDefaultTimeout = 10000;
    std::uint32_t m_nNextReceipt = 1;
    double m_lossRate = -1.0;
    std::minstd_rand m_lossRandom;
};
}
