#pragma once

// A bare client of the kit for the server's own tests: connects, sends packets in batches and
// hands back what arrives, without the game's transport.

#include "logic/network/PacketFactory.h"
#include "platform/rudp/ReliableUdpPeer.h"
#include "tests/support/gameserver/TestBatchCodec.h"

#include <chrono>
#include <thread>

namespace TestSupport
{
class TestKitClient
{
public:
    struct Message
    {
        unsigned char identifier = 0;
        std::vector<std::uint8_t> bytes;
        std::uint32_t bitSize = 0;
        std::uint64_t guid = 0;
    };

    TestKitClient()
    {
        const RakNet::SocketDescriptor socket;
        m_peer.Startup(1, &socket, 1, RakNet::RakPeerInterface::DefaultThreadPriority);
    }

    // The server's GUID once connected; the unassigned GUID when the attempt failed.
    std::uint64_t connect(std::uint16_t port)
    {
        if (m_peer.Connect("127.0.0.1", port, nullptr, 0, nullptr, 0, 30, 300, 0) != RakNet::CONNECTION_ATTEMPT_STARTED)
            return RakNet::UNASSIGNED_RAKNET_GUID.g;
        const Message accepted = receive();
        m_nServer = accepted.identifier == RakNet::ID_CONNECTION_REQUEST_ACCEPTED ? accepted.guid
                                                                                   : RakNet::UNASSIGNED_RAKNET_GUID.g;
        return m_nServer;
    }

    // The packets in batch messages, in order.
    void send(const std::vector<const QUADRON::DataPacket*>& packets)
    {
        TestBatchWriter writer(
            [this](const RakNet::BitStream& stream)
            {
                m_peer.Send(&stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 1,
                            RakNet::AddressOrGUID{RakNet::RakNetGUID{m_nServer, 0}, RakNet::UNASSIGNED_SYSTEM_ADDRESS},
                            false, 0);
            });
        for (const QUADRON::DataPacket* packet : packets)
            writer.append(encodePacket(*packet));
        writer.flush();
    }

    // The next message within the wait; identifier 0 when none came.
    Message receive(std::chrono::milliseconds wait = std::chrono::milliseconds(3000))
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        do
        {
            if (RakNet::Packet* packet = m_peer.Receive())
            {
                Message message{packet->data[0], std::vector<std::uint8_t>(packet->data, packet->data + packet->length),
                                packet->bitSize, packet->guid.g};
                m_peer.DeallocatePacket(packet);
                return message;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < until);
        return Message{};
    }

    // The server-to-client packets of the next message.
    ReadBatch receivePackets()
    {
        const Message message = receive();
        return readBatch(message.bytes.data(), static_cast<std::uint32_t>(message.bytes.size()), message.bitSize,
                         QUADRON::S2CDataPacketFactory::instance());
    }

    RakNet::ReliableUdpPeer& peer() { return m_peer; }

private:
    RakNet::ReliableUdpPeer m_peer;
    std::uint64_t m_nServer = RakNet::UNASSIGNED_RAKNET_GUID.g;
};
}
