// A datagram as a remote peer sends it: read as a message (its padding byte) and as a hello.
#include "platform/rudp/PeerDatagram.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using RakNet::PeerDatagram;
    const std::uint8_t* bytes = nullptr;
    std::uint32_t byteCount = 0;
    std::uint32_t bitSize = 0;
    if (PeerDatagram::decodeMessage(data, size, bytes, byteCount, bitSize))
    {
        // The payload is everything after the first byte, and its last byte must hold at least one
        // used bit: with 3 payload bytes, 17 to 24 bits pass, while 16 would leave a whole byte
        // spare and trap.
        if (bytes != data + 1 || byteCount != size - 1 || bitSize == 0 || bitSize > byteCount * 8 ||
            bitSize + 8 <= byteCount * 8)
            __builtin_trap();
        std::vector<std::uint8_t> again(PeerDatagram::messageSize(bitSize));
        PeerDatagram::writeMessage(bytes, bitSize, again.data());
        // The first byte must come back from the bit count alone.
        if (again.size() != size || again[0] != data[0])
            __builtin_trap();
    }
    std::uint64_t guid = 0;
    // Comparing whole vectors also traps on a hello accepted with extra trailing bytes.
    if (PeerDatagram::decodeHello(data, size, guid) && PeerDatagram::encodeHello(guid) != std::vector<std::uint8_t>(data, data + size))
        __builtin_trap();
    return 0;
}
