/*
 * Runs the transport loop: each pass takes in a bounded number of peer messages, moves a bounded
 * number of queued requests into their sessions' channel streams, and sends those streams when the
 * interval has passed or a flush was requested. Incoming batch messages are split into packets and
 * handed one by one to the receive callback, while connection changes reach the owner as events.
 * Both directions meet in m_sessions: a guid without an entry has its batches dropped on arrival
 * and its send requests discarded. On stop, the queue is emptied into the streams before the final
 * flush.
 */
#include "logic/network/RaknetInstance.h"

#include "engine/log/Log.h"
#include "logic/network/LogHexDump.h"
#include "logic/network/PacketFactory.h"
#include "logic/network/PacketReader.h"
#include "logic/network/PacketWriter.h"
#include "logic/network/RaknetSendQueue.h"
#include "logic/network/RaknetSession.h"
#include "platform/log/AsyncLogger.h"
#include "platform/rudp/RakPeerInterface.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <stdexcept>

// The transport thread's side: everything here runs on "Raknetinstance" (the last pass of the
// send queue excepted, which runs there too, after the stop flag).
namespace QUADRON
{
namespace
{
// Leaves the address unassigned, so the guid alone names the remote system.
RakNet::AddressOrGUID toGuid(const RakNet::RakNetGUID& guid)
{
    return RakNet::AddressOrGUID{guid, RakNet::UNASSIGNED_SYSTEM_ADDRESS};
}
}

void RaknetInstance::threadLoop(const std::atomic<bool>* stopFlag)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastFlush = Clock::now();
    while (!stopFlag->load(std::memory_order_acquire))
    {
        // Both halves have a limit per pass, so a flood in one direction cannot keep the other, or
        // the timed flush, from its turn.
        const bool received = receivePackets(MessagesPerPass);
        const bool drained = flushSendQueue(PacketsPerPass);
        const Clock::time_point now = Clock::now();
        // Reads and clears the request in one step; one set after this stays for the next pass.
        const bool requested = m_bFlushRequested.exchange(false, std::memory_order_acq_rel);
        if (requested || now - lastFlush >= std::chrono::milliseconds(m_nSendInterval.load(std::memory_order_relaxed)))
        {
            // A requested flush restarts the interval too. With an interval of 50 ms and a request
            // at 30 ms, the next timed flush is due at 80 ms, not at 50.
            lastFlush = now;
            flushSessions();
        }
        // Ends early when a message arrives or a request is queued.
        if (received && drained)
            m_pPeer->WaitForIncoming(IdleWaitMilliseconds);
        // Publishes one ping for the whole instance, that of the first session in the map, or -1
        // while there is none.
        m_nPing.store(m_sessions.empty() ? -1 : m_pPeer->GetLastPing(toGuid(m_sessions.begin()->second->getGuid())),
                      std::memory_order_relaxed);
    }
    // A last pass, so that what the owner sent just before the shutdown (its logout) leaves with
    // the peer's last flush.
    while (!flushSendQueue(PacketsPerPass))
    {
    }
    // Must follow the drain above, which only fills the streams and sends just those that reach
    // the batch limit.
    flushSessions();
}

// True when the peer had nothing left, false when the limit ended the pass and more may be
// waiting; threadLoop then goes on without idling.
bool RaknetInstance::receivePackets(unsigned int limit)
{
    for (unsigned int i = 0; i < limit; ++i)
    {
        RakNet::Packet* message = m_pPeer->Receive();
        if (message == nullptr)
            return true;
        const std::uint64_t guid = message->guid.g;
        // A message without bytes has no identifier to read, so 0 stands in for it.
        const unsigned char identifier = message->length > 0 ? message->data[0] : 0;
        switch (identifier)
        {
        case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
            handleConnectionAccepted(*message);
            break;
        case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
            // No session was made for a failed attempt, so the event carries NoSession and
            // m_sessions stays as it is.
            pushConnEvent(ConnEvent{NoSession, ConnEvent::emConnectFailed, RakNet::UNASSIGNED_SYSTEM_ADDRESS});
            ZEPH_LOG_INFO("recv raknet message ID_CONNECTION_ATTEMPT_FAILED, sessionId=%" PRIu64, guid);
            break;
        case RakNet::ID_DISCONNECTION_NOTIFICATION:
            endSession(guid, ConnEvent::emDisconnect);
            ZEPH_LOG_INFO("recv raknet message ID_DISCONNECTION_NOTIFICATION, sessionId=%" PRIu64, guid);
            break;
        case RakNet::ID_CONNECTION_LOST:
            endSession(guid, ConnEvent::emConnectTimeout);
            ZEPH_LOG_INFO("recv raknet message ID_CONNECTION_LOST, sessionId=%" PRIu64, guid);
            break;
        case RakNet::ID_USER_PACKET_ENUM + 1:
            // What the peer had sent behind the end of its session belongs to no game any more.
            if (m_sessions.count(guid) == 0)
                ZEPH_LOG_WARNING("a message from session %" PRIu64 ", which has ended, is dropped", guid);
            else
                handleNormalData(guid, *message);
            break;
        default:
            ZEPH_LOG_WARNING("recv raknet message unknown, type=%d, sessionId=%" PRIu64, static_cast<int>(identifier),
                             guid);
            endSession(guid, ConnEvent::emDisconnect);
            break;
        }
        // Comes after the handlers because they still read message.data, down to the hex dump of a
        // decode error.
        m_pPeer->DeallocatePacket(message);
    }
    return false;
}

// Creates the session, then puts the stored first packet into its stream before the event is
// pushed. Requests the owner queues in answer to the event are drained later by this same thread,
// so on the same channel they land behind that packet.
void RaknetInstance::handleConnectionAccepted(const RakNet::Packet& message)
{
    const std::uint64_t guid = message.guid.g;
    auto session = std::make_shared<RaknetSession>(message.guid, m_pPeer);
    m_sessions[guid] = session;
    m_nPing.store(m_pPeer->GetLastPing(toGuid(message.guid)), std::memory_order_relaxed);
    // Straight into the stream rather than through the queue, whose only producer is the owner.
    if (m_pFirstPacket != nullptr)
    {
        appendPacket(*session, *m_pFirstPacket);
        // Only one accepted connection gets the first packet; a later one finds the pointer null.
        m_pFirstPacket.reset();
    }
    pushConnEvent(ConnEvent{guid, ConnEvent::emConnectSuc, RakNet::UNASSIGNED_SYSTEM_ADDRESS});
    ZEPH_LOG_INFO("recv raknet message ID_CONNECTION_REQUEST_ACCEPTED, sessionId=%" PRIu64, guid);
}

// Erasing drops the map's reference; if it was the last, the session's destructor sends what its
// streams hold and closes the connection. The event is pushed even when the guid had no entry.
void RaknetInstance::endSession(std::uint64_t guid, ConnEvent::Type type)
{
    const std::lock_guard<std::mutex> lock(m_sessionsMutex);
    m_sessions.erase(guid);
    pushConnEvent(ConnEvent{guid, type, RakNet::UNASSIGNED_SYSTEM_ADDRESS});
}

void RaknetInstance::handleNormalData(std::uint64_t guid, const RakNet::Packet& message)
{
    // One byte is the batch identifier alone, with no packet behind it.
    if (message.length <= 1)
    {
        ZEPH_LOG_ERROR("received empty packet, rakid: %" PRIu64, guid);
        return;
    }
    RakNet::BitStream stream(message.data + 1, message.length - 1);
    // Counted over the whole message, identifier included, because bitSize covers it too. For 10
    // bytes with a bitSize of 75, padding is 80 - 75 = 5; the stream below starts with 72 unread
    // bits and the loop ends once 5 or fewer remain.
    const std::uint64_t byteBits = static_cast<std::uint64_t>(message.length) * 8;
    // The unused bits of the last byte; a kit that claims more bits than bytes leaves none.
    const std::uint64_t padding = message.bitSize < byteBits ? byteBits - message.bitSize : 0;
    const S2CDataPacketFactory& factory = S2CDataPacketFactory::instance();
    try
    {
        while (stream.GetNumberOfUnreadBits() > padding)
        {
            const std::uint64_t unreadBefore = stream.GetNumberOfUnreadBits();
            std::uint16_t id = 0;
            // Ids of 128 and above take more than one group: 203 arrives as the bytes 0xCB 0x01.
            PacketReader::readVarUInt(&stream, id);
            DataPacket* created = factory.create(id);
            // Packets carry no length, so behind an unknown id the start of the next one cannot be
            // found and the rest of the message is given up. Packets already handed over stay
            // delivered.
            if (created == nullptr)
            {
                ZEPH_LOG_ERROR("unknown packet id: %d", static_cast<int>(id));
                return;
            }
            // Takes ownership before read, so a packet whose decoding throws is still released.
            std::shared_ptr<DataPacket> packet(created);
            packet->read(&stream);
            // The packet read into the padding, so its last fields are not real data; it is
            // dropped before the callback sees it. With a padding of 5, 3 unread bits mean it ran
            // 2 bits too far.
            if (stream.GetNumberOfUnreadBits() < padding)
            {
                ZEPH_LOG_ERROR("reached end of stream");
                return;
            }
            packet->senderGuid = guid;
            // Id and fields, rounded up to whole bytes: 13 bits count as 2. Packets are not
            // aligned, so two neighbours may both count a shared byte, and the sum can exceed the
            // message's length.
            packet->receivedBytes = static_cast<std::uint32_t>((unreadBefore - stream.GetNumberOfUnreadBits() + 7) / 8);
            if (m_receiveCallback && !m_receiveCallback(packet))
            {
                // Dropping packets of the stream would leave the game wrong; ending it does not.
                ZEPH_LOG_ERROR("the owner takes no more packets of session %" PRIu64 ": connection ended", guid);
                endSession(guid, ConnEvent::emConnectTimeout);
                return;
            }
        }
    }
    catch (const std::logic_error& error)
    {
        ZEPH_LOG_ERROR("packet decode error, rakid: %" PRIu64 ", error: %s ", guid, error.what());
        ZEPH_LOG_ERROR("packet data=[%s]",
                       logHexDump(message.data + 1, message.length - 1, Platform::AsyncLogger::getMaxMessageSize())
                           .c_str());
    }
}

// True when the queue ran empty below the limit. Exactly as many requests as the limit give false,
// and the next call finds the queue empty.
bool RaknetInstance::flushSendQueue(unsigned int limit)
{
    unsigned int appended = 0;
    SendQueue::Request request;
    while (appended < limit && m_pSendQueue->pop(request))
    {
        const auto found = m_sessions.find(request.session);
        // The session ended after the request was queued; the packet is dropped and does not count
        // towards the limit.
        if (found == m_sessions.end())
            continue;
        appendPacket(*found->second, *request.packet);
        ++appended;
    }
    request.packet.reset();
    return appended < limit;
}

void RaknetInstance::appendPacket(RaknetSession& session, const DataPacket& packet)
{
    // Encoded into a stream of its own first, because the session needs the full size to decide
    // whether the current batch must leave before it.
    RakNet::BitStream encoded;
    PacketWriter::writeVarUInt(&encoded, packet.getPacketId());
    packet.write(&encoded);
    session.appendToChannelStream(packet.getChannel(), encoded);
}

void RaknetInstance::flushSessions()
{
    for (auto& [guid, session] : m_sessions)
        session->flushAll();
}
}
