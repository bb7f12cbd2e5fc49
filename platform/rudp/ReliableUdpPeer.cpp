#include "platform/rudp/ReliableUdpPeer.h"

#include "platform/log/AsyncLogger.h"
#include "platform/net/HostResolver.h"
#include "platform/net/Ipv4Address.h"
#include "platform/rudp/BitStream.h"
#include "platform/rudp/PeerDatagram.h"
#include "platform/rudp/PeerServiceThread.h"
#include "platform/rudp/PeerTestHooks.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#define RUDP_LOG_ERROR(format, ...)                                                                    \
    ::Platform::AsyncLogger::capture(__FILE__, __LINE__, __func__, ::Platform::LogLevels::Error, format \
                                     __VA_OPT__(, ) __VA_ARGS__)

namespace RakNet
{
namespace
{
// The word of a disconnection with notice; ENet's own time-outs carry 0.
constexpr enet_uint32 NoticeWord = 1;
// The word of a connection this peer refuses.
constexpr enet_uint32 RefusedWord = 2;
constexpr int ServiceIntervalMilliseconds = 5;
// How long a peer that connected here has to greet: the kit's usual connect window.
constexpr std::uint32_t IncomingHelloWindow = 30 * 300;
// Messages kept for a connection whose hello is still on its way, and their bytes: as much as
// one message of the largest size. ENet bounds what it holds for a peer, but what it has handed
// over is this peer's to bound.
constexpr std::size_t MaxEarlyMessages = 256;
constexpr std::size_t MaxEarlyBytes = PeerDatagram::MaxMessageBytes;

// The peer whose host is being serviced on this thread: ENet's intercept callback has no
// user pointer of its own.
thread_local ReliableUdpPeer* t_servicingPeer = nullptr;

void initialiseEnetOnce()
{
    static const bool initialised = enet_initialize() == 0;
    (void)initialised;
}

std::uint64_t drawGuid()
{
    std::random_device device;
    std::uint64_t value = UNASSIGNED_RAKNET_GUID.g;
    while (value == UNASSIGNED_RAKNET_GUID.g)
        value = (static_cast<std::uint64_t>(device()) << 32) | device();
    return value;
}

SystemAddress addressOf(const ENetAddress& address)
{
    return SystemAddress{ntohl(address.host), address.port};
}

bool sameAddress(const ENetAddress& a, const ENetAddress& b)
{
    return a.host == b.host && a.port == b.port;
}

// The message and its bytes in one block, freed by DeallocatePacket.
Packet* newPacket(std::uint32_t length)
{
    auto* block = new unsigned char[sizeof(Packet) + length];
    auto* packet = new (block) Packet;
    packet->data = block + sizeof(Packet);
    packet->length = length;
    packet->bitSize = length * 8;
    return packet;
}
}

std::shared_ptr<RakPeerInterface> RakPeerInterface::GetInstance()
{
    return std::make_shared<ReliableUdpPeer>();
}

ReliableUdpPeer::ReliableUdpPeer()
    : m_lossRandom(static_cast<std::minstd_rand::result_type>(std::random_device{}()))
{
    m_myGuid.g = drawGuid();
    m_nWakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ReliableUdpPeer::~ReliableUdpPeer()
{
    Shutdown(0, 0, LOW_PRIORITY);
    if (m_nWakeDescriptor >= 0)
        close(m_nWakeDescriptor);
}

StartupResult ReliableUdpPeer::Startup(unsigned int maxConnections, const SocketDescriptor* descriptors,
                                       unsigned int descriptorCount, int)
{
    const std::lock_guard<std::mutex> lifecycle(m_lifecycleMutex);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_pHost != nullptr)
        return RAKNET_ALREADY_STARTED;
    if (maxConnections == 0 || maxConnections > ENET_PROTOCOL_MAXIMUM_PEER_ID)
        return INVALID_MAX_CONNECTIONS;
    if (descriptors == nullptr || descriptorCount == 0)
        return INVALID_SOCKET_DESCRIPTORS;
    ENetAddress local{};
    local.host = ENET_HOST_ANY;
    local.port = descriptors[0].port;
    const std::string localHost(descriptors[0].hostAddress,
                                strnlen(descriptors[0].hostAddress, sizeof(descriptors[0].hostAddress)));
    if (!localHost.empty())
    {
        std::uint32_t ipv4 = 0;
        if (!Platform::Ipv4Address::parse(localHost, ipv4))
            return INVALID_SOCKET_DESCRIPTORS;
        local.host = htonl(ipv4);
    }
    initialiseEnetOnce();
    m_pHost = enet_host_create(&local, maxConnections, PeerDatagram::ChannelCount, 0, 0);
    if (m_pHost == nullptr)
        return SOCKET_FAILED_TO_BIND;
    m_bShutDown = false;
    // One more byte than a message: its padding byte.
    m_pHost->maximumPacketSize = PeerDatagram::MaxMessageBytes + 1;
    m_pHost->intercept = &ReliableUdpPeer::intercept;
    ENetAddress bound{};
    enet_socket_get_address(m_pHost->socket, &bound);
    m_boundAddress = SystemAddress{local.host == ENET_HOST_ANY ? 0 : ntohl(local.host), bound.port};
    // Outside the lock: the service thread takes its own lock before this peer's.
    lock.unlock();
    PeerServiceThread::add(this);
    return RAKNET_STARTED;
}

void ReliableUdpPeer::SetMaximumIncomingConnections(unsigned short count)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_nMaxIncoming = count;
}

// ENet's socket stays bound for the host's life; there is nothing to bind again.
void ReliableUdpPeer::SetSocketRebind(bool) {}

ConnectionAttemptResult ReliableUdpPeer::Connect(const char* host, std::uint16_t port, const char*, int,
                                                 const void*, unsigned int, unsigned int attemptCount,
                                                 unsigned int millisecondsBetweenAttempts, std::uint32_t)
{
    if (port == 0 || attemptCount == 0)
        return INVALID_PARAMETER;
    // Resolved before the lock: a name look-up may take its time.
    std::string text;
    std::uint32_t ipv4 = 0;
    if (host == nullptr || *host == '\0' || !Platform::HostResolver::firstIpv4Address(host, text) ||
        !Platform::Ipv4Address::parse(text, ipv4))
        return CANNOT_RESOLVE_DOMAIN_NAME;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pHost == nullptr)
        return INVALID_PARAMETER;
    ENetAddress remote{};
    remote.host = htonl(ipv4);
    remote.port = port;
    for (const auto& [peer, connection] : m_connections)
        if (sameAddress(peer->address, remote) && !connection.closing)
            return connection.greeted ? ALREADY_CONNECTED_TO_ENDPOINT : CONNECTION_ATTEMPT_ALREADY_IN_PROGRESS;
    ENetPeer* peer = enet_host_connect(m_pHost, &remote, PeerDatagram::ChannelCount, 0);
    if (peer == nullptr && freeSlotFor(remote))
        peer = enet_host_connect(m_pHost, &remote, PeerDatagram::ChannelCount, 0);
    if (peer == nullptr)
        return INVALID_PARAMETER;
    Connection& connection = m_connections[peer];
    connection.outgoing = true;
    connection.timeoutMilliseconds = m_nDefaultTimeout;
    const std::uint64_t window = static_cast<std::uint64_t>(attemptCount) * millisecondsBetweenAttempts;
    connection.helloDeadline = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(PeerTestHooks::scaledConnect(
                                   static_cast<std::uint32_t>(std::min<std::uint64_t>(window, 0xFFFFFFFFu))));
    applyTimeouts(peer, connection);
    if (!m_bSilent.load())
        enet_host_flush(m_pHost);
    return CONNECTION_ATTEMPT_STARTED;
}

// ENet pings every connection that has been quiet for a ping interval whatever this says, so
// the round trip stays fresh.
void ReliableUdpPeer::SetOccasionalPing(bool) {}

void ReliableUdpPeer::SetTimeoutTime(std::uint32_t milliseconds, const SystemAddress& target)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const bool all = target == UNASSIGNED_SYSTEM_ADDRESS;
    if (all)
        m_nDefaultTimeout = milliseconds;
    for (auto& [peer, connection] : m_connections)
        if (all || addressOf(peer->address) == target)
        {
            connection.timeoutMilliseconds = milliseconds;
            applyTimeouts(peer, connection);
        }
}

std::uint32_t ReliableUdpPeer::GetTimeoutTime(const SystemAddress& target)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (target != UNASSIGNED_SYSTEM_ADDRESS)
        for (const auto& [peer, connection] : m_connections)
            if (addressOf(peer->address) == target)
                return connection.timeoutMilliseconds;
    return m_nDefaultTimeout;
}

Packet* ReliableUdpPeer::Receive()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pHost == nullptr)
        return nullptr;
    if (m_incoming.empty())
    {
        // The caller has just taken the last of what a service brought: that service found the
        // socket drained, so nothing waits yet and another system call would only say so.
        if (m_bHandedOutAll)
        {
            m_bHandedOutAll = false;
            return nullptr;
        }
        if (!m_bSilent.load())
            serviceLocked();
        if (m_incoming.empty())
            return nullptr;
    }
    Packet* packet = m_incoming.front();
    m_incoming.pop_front();
    m_bHandedOutAll = m_incoming.empty();
    return packet;
}

void ReliableUdpPeer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    static_assert(std::is_trivially_destructible_v<Packet>);
    delete[] reinterpret_cast<unsigned char*>(packet);
}

bool ReliableUdpPeer::WaitForIncoming(unsigned int milliseconds)
{
    int socket = -1;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_incoming.empty())
            return true;
        // Nothing arrives once the peer has shut down; a waiter that comes after the shutdown's
        // interrupt would otherwise sleep its whole time.
        if (m_bShutDown)
            return false;
        // A silent peer reads nothing, so its socket would stay readable and never let it wait.
        if (m_pHost != nullptr && !m_bSilent.load())
            socket = m_pHost->socket;
        ++m_nWaiters;
    }
    // A negative descriptor is left out by poll.
    pollfd descriptors[2] = {{m_nWakeDescriptor, POLLIN, 0}, {socket, POLLIN, 0}};
    const int ready = poll(descriptors, 2, static_cast<int>(std::min(milliseconds, 0x7FFFFFFFu)));
    if (m_bWakePending.load())
    {
        // Taken before the pending mark is cleared: an interrupt between the two comes from work
        // queued before the caller's next look, so nothing is lost.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = read(m_nWakeDescriptor, &count, sizeof(count));
        m_bWakePending.store(false);
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_nWaiters == 0)
        m_waitersGone.notify_all();
    return ready > 0 || !m_incoming.empty();
}

void ReliableUdpPeer::InterruptWait()
{
    if (m_nWakeDescriptor < 0 || m_bWakePending.exchange(true))
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_nWakeDescriptor, &one, sizeof(one));
}

std::uint32_t ReliableUdpPeer::Send(const BitStream* stream, PacketPriority, PacketReliability, char orderingChannel,
                                    const AddressOrGUID& target, bool broadcast, std::uint32_t forceReceiptNumber)
{
    if (stream == nullptr || stream->GetNumberOfBitsUsed() == 0)
        return 0;
    if (stream->GetNumberOfBytesUsed() > PeerDatagram::MaxMessageBytes)
    {
        RUDP_LOG_ERROR("reliable UDP: a message of %u bytes is refused, the limit is %zu",
                       static_cast<unsigned>(stream->GetNumberOfBytesUsed()), PeerDatagram::MaxMessageBytes);
        return 0;
    }
    if (orderingChannel < 0 || orderingChannel >= static_cast<char>(PeerDatagram::GameChannelCount))
    {
        RUDP_LOG_ERROR("reliable UDP: no ordering channel %d", static_cast<int>(orderingChannel));
        return 0;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pHost == nullptr)
        return 0;
    ENetPeer* const single = findTarget(target, false);
    if (!broadcast && single == nullptr)
        return 0;
    const std::uint32_t bits = stream->GetNumberOfBitsUsed();
    ENetPacket* packet = enet_packet_create(nullptr, PeerDatagram::messageSize(bits), ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr)
        return 0;
    PeerDatagram::writeMessage(stream->GetData(), bits, packet->data);
    const auto channel = static_cast<enet_uint8>(orderingChannel);
    bool sent = false;
    if (!broadcast)
        sent = enet_peer_send(single, channel, packet) == 0;
    else
        for (const auto& [peer, connection] : m_connections)
            if (connection.greeted && !connection.closing && peer != single)
                sent = enet_peer_send(peer, channel, packet) == 0 || sent;
    if (!sent)
    {
        enet_packet_destroy(packet);
        return 0;
    }
    if (!m_bSilent.load())
        enet_host_flush(m_pHost);
    if (forceReceiptNumber != 0)
        return forceReceiptNumber;
    const std::uint32_t receipt = m_nNextReceipt++;
    if (m_nNextReceipt == 0)
        m_nNextReceipt = 1;
    return receipt;
}

void ReliableUdpPeer::CloseConnection(const AddressOrGUID& target, bool sendDisconnectionNotification, unsigned char,
                                      PacketPriority)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pHost == nullptr)
        return;
    ENetPeer* peer = findTarget(target, true);
    if (peer == nullptr)
        return;
    if (!sendDisconnectionNotification)
    {
        dropConnection(peer);
        return;
    }
    Connection& connection = m_connections[peer];
    connection.closing = true;
    freePackets(connection.early);
    // After what is still queued on the connection has been acknowledged.
    enet_peer_disconnect_later(peer, NoticeWord);
    // An attempt not yet answered ends at once, without an event to forget it by.
    if (peer->state == ENET_PEER_STATE_DISCONNECTED)
        m_connections.erase(peer);
    if (!m_bSilent.load())
        enet_host_flush(m_pHost);
}

int ReliableUdpPeer::GetLastPing(const AddressOrGUID& target) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pHost == nullptr)
        return -1;
    const ENetPeer* peer = findTarget(target, false);
    return peer == nullptr ? -1 : static_cast<int>(peer->roundTripTime);
}

void ReliableUdpPeer::Shutdown(unsigned int blockMilliseconds, unsigned char, PacketPriority)
{
    const std::lock_guard<std::mutex> lifecycle(m_lifecycleMutex);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pHost == nullptr)
            return;
    }
    PeerServiceThread::remove(this);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_bShutDown = true;
    // A waiter polls the socket about to close: it is let go first.
    while (m_nWaiters > 0)
    {
        lock.unlock();
        InterruptWait();
        lock.lock();
        m_waitersGone.wait_for(lock, std::chrono::milliseconds(1));
    }
    if (!m_bSilent.load())
    {
        if (blockMilliseconds > 0)
            closeAndDeliver(std::chrono::milliseconds(blockMilliseconds));
        enet_host_flush(m_pHost);
    }
    for (auto& [peer, connection] : m_connections)
        freePackets(connection.early);
    m_connections.clear();
    enet_host_destroy(m_pHost);
    m_pHost = nullptr;
    m_boundAddress = UNASSIGNED_SYSTEM_ADDRESS;
    for (Packet* packet : m_incoming)
        DeallocatePacket(packet);
    m_incoming.clear();
    m_bHandedOutAll = false;
}

void ReliableUdpPeer::closeAndDeliver(std::chrono::milliseconds block)
{
    // No new connection is taken while the old ones finish.
    const unsigned short incoming = std::exchange(m_nMaxIncoming, 0);
    std::vector<ENetPeer*> attempts;
    for (auto& [peer, connection] : m_connections)
    {
        if (!connection.greeted)
            attempts.push_back(peer);
        else if (!connection.closing)
        {
            connection.closing = true;
            enet_peer_disconnect_later(peer, NoticeWord);
        }
    }
    // Nothing of the caller's was queued on an attempt: it ends at once.
    for (ENetPeer* peer : attempts)
        dropConnection(peer);
    const auto until = std::chrono::steady_clock::now() + block;
    // Each closing connection ends once the other side has acknowledged all it was sent and its
    // notice, or ENet gives it up; lost datagrams are sent again meanwhile.
    while (!m_connections.empty() && std::chrono::steady_clock::now() < until)
    {
        serviceLocked();
        if (!m_connections.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_nMaxIncoming = incoming;
}

RakNetGUID ReliableUdpPeer::GetMyGUID() const
{
    return m_myGuid;
}

SystemAddress ReliableUdpPeer::GetMyBoundAddress() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_boundAddress;
}

void ReliableUdpPeer::SetLossRateForTesting(double rate)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_lossRate = rate;
}

void ReliableUdpPeer::SetSilentForTesting(bool silent)
{
    m_bSilent.store(silent);
}

// A caller that polls Receive keeps the host going itself; the service thread then finds
// nothing due.
std::chrono::steady_clock::time_point ReliableUdpPeer::serviceIfDue(std::chrono::steady_clock::time_point now)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto interval = std::chrono::milliseconds(ServiceIntervalMilliseconds);
    if (m_pHost != nullptr && now >= m_lastService + interval)
    {
        if (m_bSilent.load())
            m_lastService = now;
        else
            serviceLocked();
    }
    return m_lastService + interval;
}

void ReliableUdpPeer::serviceLocked()
{
    m_lastService = std::chrono::steady_clock::now();
    t_servicingPeer = this;
    ENetEvent event;
    int result = 0;
    while ((result = enet_host_service(m_pHost, &event, 0)) > 0)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            handleConnect(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            handleReceive(event.peer, event.channelID, event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            handleDisconnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    t_servicingPeer = nullptr;
    if (result < 0)
        RUDP_LOG_ERROR("reliable UDP: servicing the host failed");
    releaseHeldHellos();
    failOverdueAttempts();
}

void ReliableUdpPeer::handleConnect(ENetPeer* peer)
{
    auto found = m_connections.find(peer);
    if (found == m_connections.end())
    {
        std::size_t incoming = 0;
        for (const auto& [other, connection] : m_connections)
            incoming += connection.outgoing ? 0 : 1;
        if (incoming >= m_nMaxIncoming || peer->channelCount < PeerDatagram::ChannelCount)
        {
            enet_peer_disconnect_now(peer, RefusedWord);
            return;
        }
        found = m_connections.emplace(peer, Connection{}).first;
        found->second.timeoutMilliseconds = m_nDefaultTimeout;
        found->second.helloDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(PeerTestHooks::scaledConnect(IncomingHelloWindow));
    }
    applyTimeouts(peer, found->second);
    // The other side takes the new connection's hello as the end of the old one.
    if (found->second.outgoing && closingStillDelivers(peer, found->second))
        found->second.helloHeld = true;
    else
        sendHello(peer);
}

void ReliableUdpPeer::sendHello(ENetPeer* peer)
{
    const std::vector<std::uint8_t> hello = PeerDatagram::encodeHello(m_myGuid.g);
    ENetPacket* packet = enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet != nullptr && enet_peer_send(peer, PeerDatagram::KitChannel, packet) != 0)
        enet_packet_destroy(packet);
}

bool ReliableUdpPeer::closingStillDelivers(const ENetPeer* peer, const Connection& connection) const
{
    for (const auto& [other, closing] : m_connections)
        if (other != peer && closing.closing && other->state == ENET_PEER_STATE_DISCONNECT_LATER &&
            sameAddress(other->address, peer->address) &&
            // A peer that greets with another GUID is another process: it never saw the old one.
            (!connection.greeted || !closing.greeted || closing.guid.g == connection.guid.g))
            return true;
    return false;
}

void ReliableUdpPeer::releaseHeldHellos()
{
    bool released = false;
    for (auto& [peer, connection] : m_connections)
        if (connection.helloHeld && !closingStillDelivers(peer, connection))
        {
            connection.helloHeld = false;
            sendHello(peer);
            released = true;
        }
    if (released)
        enet_host_flush(m_pHost);
}

bool ReliableUdpPeer::freeSlotFor(const ENetAddress& address)
{
    ENetPeer* spent = nullptr;
    for (const auto& [peer, connection] : m_connections)
        if (connection.closing && peer->state != ENET_PEER_STATE_DISCONNECT_LATER &&
            sameAddress(peer->address, address))
            spent = peer;
    if (spent == nullptr)
        return false;
    // Only the other side's word of the end is left: the new connection's hello gives it.
    dropConnection(spent);
    return true;
}

void ReliableUdpPeer::handleReceive(ENetPeer* peer, std::uint8_t channel, ENetPacket* packet)
{
    const auto found = m_connections.find(peer);
    if (found != m_connections.end() && !found->second.closing)
    {
        Connection& connection = found->second;
        if (channel == PeerDatagram::KitChannel)
            handleHello(peer, connection, packet->data, packet->dataLength);
        else
        {
            const std::uint8_t* bytes = nullptr;
            std::uint32_t byteCount = 0;
            std::uint32_t bitSize = 0;
            if (!PeerDatagram::decodeMessage(packet->data, packet->dataLength, bytes, byteCount, bitSize))
                RUDP_LOG_ERROR("reliable UDP: a datagram of %zu bytes is no message", packet->dataLength);
            else if (PeerDatagram::isEventIdentifier(bytes[0]))
                RUDP_LOG_ERROR("reliable UDP: a message starting with the connection event identifier %u is refused",
                               static_cast<unsigned>(bytes[0]));
            else
            {
                Packet* message = newPacket(byteCount);
                std::memcpy(message->data, bytes, byteCount);
                message->bitSize = bitSize;
                message->systemAddress = addressOf(peer->address);
                message->guid = connection.guid;
                if (connection.greeted)
                    queueIncoming(message);
                else if (connection.early.size() < MaxEarlyMessages &&
                         connection.earlyBytes + byteCount <= MaxEarlyBytes)
                {
                    connection.early.push_back(message);
                    connection.earlyBytes += byteCount;
                }
                else
                {
                    DeallocatePacket(message);
                    RUDP_LOG_ERROR("reliable UDP: a peer sends %zu messages (%zu bytes) without a hello, more than "
                                   "it may; connection dropped",
                                   connection.early.size() + 1, connection.earlyBytes + byteCount);
                    if (connection.outgoing)
                        raise(ID_CONNECTION_ATTEMPT_FAILED, peer, UNASSIGNED_RAKNET_GUID);
                    enet_peer_disconnect_now(peer, RefusedWord);
                    freePackets(connection.early);
                    m_connections.erase(found);
                }
            }
        }
    }
    enet_packet_destroy(packet);
}

void ReliableUdpPeer::handleHello(ENetPeer* peer, Connection& connection, const std::uint8_t* data, std::size_t size)
{
    std::uint64_t guid = 0;
    if (connection.greeted || !PeerDatagram::decodeHello(data, size, guid))
    {
        RUDP_LOG_ERROR("reliable UDP: a kit datagram of %zu bytes is no hello, or a second one", size);
        return;
    }
    std::vector<ENetPeer*> replaced;
    if (guid == m_myGuid.g || !admitGuid(peer, connection, guid, replaced))
    {
        RUDP_LOG_ERROR("reliable UDP: a peer greets with a GUID already in use; connection refused");
        if (connection.outgoing)
            raise(ID_CONNECTION_ATTEMPT_FAILED, peer, UNASSIGNED_RAKNET_GUID);
        enet_peer_disconnect_now(peer, RefusedWord);
        freePackets(connection.early);
        m_connections.erase(peer);
        return;
    }
    // Before the new connection is raised: the layer above keys its sessions by the GUID.
    for (ENetPeer* old : replaced)
        replaceConnection(old);
    connection.greeted = true;
    connection.guid = guidOf(peer, guid);
    raise(connection.outgoing ? ID_CONNECTION_REQUEST_ACCEPTED : ID_NEW_INCOMING_CONNECTION, peer, connection.guid);
    for (Packet* message : connection.early)
    {
        message->guid = connection.guid;
        queueIncoming(message);
    }
    connection.early.clear();
}

// The kit connects to an address only while it holds no open connection there, so a peer that
// connected here again has let its old connection go (closed it, or lost it), and the old one
// here is replaced. On the side that connected, an old connection to the same address is one
// closed here: it finishes beside the new one. A GUID held at another address is refused, so
// that no peer takes over another's connection.
bool ReliableUdpPeer::admitGuid(ENetPeer* peer, const Connection& connection, std::uint64_t value,
                                std::vector<ENetPeer*>& replaced) const
{
    for (const auto& [other, existing] : m_connections)
    {
        if (other == peer || !existing.greeted || existing.guid.g != value)
            continue;
        if (!sameAddress(other->address, peer->address) || (connection.outgoing && !existing.closing))
            return false;
        if (!connection.outgoing)
            replaced.push_back(other);
    }
    return true;
}

void ReliableUdpPeer::replaceConnection(ENetPeer* peer)
{
    const auto found = m_connections.find(peer);
    if (found == m_connections.end())
        return;
    if (!found->second.closing)
        raise(ID_DISCONNECTION_NOTIFICATION, peer, found->second.guid);
    freePackets(found->second.early);
    m_connections.erase(found);
    // Ends the other side's old connection too, if it still closes; ENet forgets this one now.
    enet_peer_disconnect_now(peer, NoticeWord);
}

void ReliableUdpPeer::handleDisconnect(ENetPeer* peer, std::uint32_t word)
{
    const auto found = m_connections.find(peer);
    if (found == m_connections.end())
        return;
    Connection& connection = found->second;
    if (!connection.closing)
    {
        if (connection.greeted)
            raise(word != 0 ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST, peer, connection.guid);
        else if (connection.outgoing)
            raise(ID_CONNECTION_ATTEMPT_FAILED, peer, UNASSIGNED_RAKNET_GUID);
    }
    freePackets(connection.early);
    m_connections.erase(found);
}

void ReliableUdpPeer::failOverdueAttempts()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<ENetPeer*> overdue;
    for (const auto& [peer, connection] : m_connections)
        if (!connection.greeted && !connection.closing && now >= connection.helloDeadline)
            overdue.push_back(peer);
    for (ENetPeer* peer : overdue)
    {
        if (m_connections[peer].outgoing)
        {
            raise(ID_CONNECTION_ATTEMPT_FAILED, peer, UNASSIGNED_RAKNET_GUID);
            dropConnection(peer);
            continue;
        }
        // A peer that connected here and never greeted was never raised: it goes unannounced.
        freePackets(m_connections[peer].early);
        m_connections.erase(peer);
        enet_peer_disconnect_now(peer, RefusedWord);
    }
}

void ReliableUdpPeer::dropConnection(ENetPeer* peer)
{
    const auto found = m_connections.find(peer);
    if (found != m_connections.end())
    {
        freePackets(found->second.early);
        m_connections.erase(found);
    }
    enet_peer_reset(peer);
}

void ReliableUdpPeer::applyTimeouts(ENetPeer* peer, const Connection& connection)
{
    const enet_uint32 timeout = PeerTestHooks::scaled(connection.timeoutMilliseconds);
    enet_peer_timeout(peer, 0, timeout, timeout);
    enet_peer_ping_interval(peer, PeerTestHooks::scaled(ENET_PEER_PING_INTERVAL));
}

void ReliableUdpPeer::raise(unsigned char identifier, ENetPeer* peer, const RakNetGUID& guid)
{
    Packet* message = newPacket(1);
    message->data[0] = identifier;
    message->guid = guid;
    message->systemAddress = addressOf(peer->address);
    queueIncoming(message);
}

RakNetGUID ReliableUdpPeer::guidOf(ENetPeer* peer, std::uint64_t value) const
{
    return RakNetGUID{value, static_cast<std::uint16_t>(peer - m_pHost->peers)};
}

ENetPeer* ReliableUdpPeer::findTarget(const AddressOrGUID& target, bool anyState) const
{
    const bool byGuid = target.rakNetGuid.g != UNASSIGNED_RAKNET_GUID.g;
    // A closing connection and the new one to the same peer share its GUID and address.
    ENetPeer* closing = nullptr;
    for (const auto& [peer, connection] : m_connections)
    {
        if (!anyState && (!connection.greeted || connection.closing))
            continue;
        if (byGuid ? connection.greeted && connection.guid.g == target.rakNetGuid.g
                   : addressOf(peer->address) == target.systemAddress)
        {
            if (!connection.closing)
                return peer;
            closing = peer;
        }
    }
    return closing;
}

void ReliableUdpPeer::queueIncoming(Packet* packet)
{
    m_incoming.push_back(packet);
    if (m_nWaiters > 0)
        InterruptWait();
}

void ReliableUdpPeer::freePackets(std::vector<Packet*>& packets)
{
    for (Packet* packet : packets)
        DeallocatePacket(packet);
    packets.clear();
}

int ReliableUdpPeer::intercept(ENetHost*, ENetEvent*)
{
    ReliableUdpPeer* self = t_servicingPeer;
    if (self == nullptr)
        return 0;
    const double rate = self->m_lossRate >= 0.0 ? self->m_lossRate : PeerTestHooks::lossRate();
    if (rate <= 0.0)
        return 0;
    if (std::uniform_real_distribution<double>(0.0, 1.0)(self->m_lossRandom) >= rate)
        return 0;
    PeerTestHooks::countDroppedDatagram();
    // ENet takes the datagram as handled and drops it.
    return 1;
}
}

#undef RUDP_LOG_ERROR
