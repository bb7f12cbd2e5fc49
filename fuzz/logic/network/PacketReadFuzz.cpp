// One packet type's read, as the transport runs it on a received message: the class comes from
// its direction's factory by id (PELORIN_FUZZ_PACKET_ID, PELORIN_FUZZ_PACKET_C2S set per target).
// The input's first byte puts the packet 0 to 7 bits into the stream; the rest are its fields.
#include "logic/network/PacketFactory.h"
#include "logic/network/PacketRegistration.h"
#include "platform/rudp/BitStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace
{
QUADRON::DataPacket* createFuzzedPacket()
{
    if (PELORIN_FUZZ_PACKET_C2S)
        return QUADRON::C2SDataPacketFactory::instance().create(PELORIN_FUZZ_PACKET_ID);
    return QUADRON::S2CDataPacketFactory::instance().create(PELORIN_FUZZ_PACKET_ID);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (QUADRON::registerPacketTypes(), true);
    (void)registered;
    if (size == 0)
        return 0;
    const unsigned int offset = data[0] & 7;
    RakNet::BitStream stream;
    for (unsigned int i = 0; i < offset; ++i)
        stream.Write0();
    stream.Write(reinterpret_cast<const char*>(data + 1), static_cast<std::uint32_t>(size - 1));
    stream.SetReadOffset(offset);

    const std::unique_ptr<QUADRON::DataPacket> packet(createFuzzedPacket());
    if (packet == nullptr)
        __builtin_trap();
    try
    {
        packet->read(&stream);
    }
    catch (const std::logic_error&)
    {
    }
    return 0;
}
