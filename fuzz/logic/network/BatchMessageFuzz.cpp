// One batch message as the transport's thread reads it from the kit. The input's first byte
// gives the bit length: its low 3 bits are the padding of the last byte (bits = bytes * 8 -
// padding); the rest is the message, its identifier byte included.
#include "logic/network/PacketRegistration.h"
#include "logic/network/RaknetInstance.h"
#include "platform/rudp/RakNetTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QUADRON::RaknetInstance* const transport = []
    {
        QUADRON::registerPacketTypes();
        auto* created = new QUADRON::RaknetInstance("", 0, 0);
        // Each packet is released at once, as the owner's queue would release it later.
        created->setPacketCallback([](const std::shared_ptr<QUADRON::DataPacket>&) { return true; });
        return created;
    }();
    if (size == 0 || size > 0xFFFFFFFFu / 8)
        return 0;
    std::vector<unsigned char> bytes(data + 1, data + size);
    RakNet::Packet message;
    message.length = static_cast<std::uint32_t>(bytes.size());
    message.bitSize = message.length * 8 - (message.length > 0 ? (data[0] & 7u) : 0u);
    message.data = bytes.empty() ? nullptr : bytes.data();
    transport->handleNormalData(1, message);
    return 0;
}
