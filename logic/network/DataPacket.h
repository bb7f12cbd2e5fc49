#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace RakNet
{
class BitStream;
}

namespace QUADRON
{
// The base of every game packet and of the transport's connection events, which share the
// packet queue. Packets live in the engine allocator and travel as shared pointers.
class DataPacket : public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>
{
public:
    virtual ~DataPacket() = default;

    // The id on the wire, unique within one direction.
    virtual unsigned short getPacketId() const { return 0; }
    // The channel stream the transport sends the packet on.
    virtual int getChannel() const { return 0; }
    virtual bool isConnEvent() const { return false; }
    // Appends the packet's fields, without its id; nothing in the base.
    virtual void write(RakNet::BitStream*) const {}
    // Fills the fields from the stream; a decoding failure throws std::logic_error.
    virtual void read(RakNet::BitStream*) {}

    bool operator==(const DataPacket& other) const { return senderGuid == other.senderGuid; }

    // The transport kit's GUID value of the peer that sent it; 0 for a packet built here.
    std::uint64_t senderGuid = 0;
    // The bytes its encoding took in the message it came in, id included (a part byte counts
    // whole); 0 for a packet built here.
    std::uint32_t receivedBytes = 0;
};
}
