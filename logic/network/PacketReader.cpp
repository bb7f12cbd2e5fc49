#include "logic/network/PacketReader.h"

#include <type_traits>

namespace QUADRON::PacketReader
{
namespace
{
template <typename Unsigned>
Unsigned readLeb128Of(RakNet::BitStream* stream)
{
    constexpr unsigned int width = sizeof(Unsigned) * 8;
    Unsigned result = 0;
    for (unsigned int shift = 0;; shift += 7)
    {
        if (shift >= width)
            throw std::logic_error(IntegerOverflow);
        unsigned char byte = 0;
        if (!stream->ReadBits(&byte, 8))
            throw std::logic_error(IntegerEndOfStream);
        // Bits shifted past the width fall off.
        result = static_cast<Unsigned>(result | static_cast<Unsigned>(static_cast<Unsigned>(byte & 0x7F) << shift));
        if ((byte & 0x80) == 0)
            return result;
    }
}

template <typename Signed>
Signed readZigZagOf(RakNet::BitStream* stream)
{
    using Unsigned = std::make_unsigned_t<Signed>;
    const Unsigned encoded = readLeb128Of<Unsigned>(stream);
    return static_cast<Signed>(static_cast<Unsigned>((encoded >> 1) ^ static_cast<Unsigned>(0 - (encoded & 1))));
}

void readRawFloats(RakNet::BitStream* stream, float* components, int count)
{
    for (int i = 0; i < count; ++i)
        if (!stream->Read(reinterpret_cast<char*>(&components[i]), sizeof(float)))
            throw std::logic_error(RealEndOfStream);
}
}

void readVarUInt32(std::uint32_t& value, RakNet::BitStream* stream)
{
    value = readLeb128Of<std::uint32_t>(stream);
}

void readVarUInt(RakNet::BitStream* stream, std::uint8_t& value)
{
    value = readLeb128Of<std::uint8_t>(stream);
}

void readVarUInt(RakNet::BitStream* stream, std::uint16_t& value)
{
    value = readLeb128Of<std::uint16_t>(stream);
}

void readVarUInt(RakNet::BitStream* stream, std::uint32_t& value)
{
    readVarUInt32(value, stream);
}

void readVarUInt(RakNet::BitStream* stream, std::uint64_t& value)
{
    value = readLeb128Of<std::uint64_t>(stream);
}

void readVarInt(RakNet::BitStream* stream, std::int8_t& value)
{
    value = readZigZagOf<std::int8_t>(stream);
}

void readVarInt(RakNet::BitStream* stream, std::int16_t& value)
{
    value = readZigZagOf<std::int16_t>(stream);
}

void readVarInt(RakNet::BitStream* stream, std::int32_t& value)
{
    value = readZigZagOf<std::int32_t>(stream);
}

void readVarInt(RakNet::BitStream* stream, std::int64_t& value)
{
    value = readZigZagOf<std::int64_t>(stream);
}

void readReal(RakNet::BitStream* stream, float& value)
{
    readRawFloats(stream, &value, 1);
}

void readVector3(RakNet::BitStream* stream, ZEPH::Vector3& value)
{
    readRawFloats(stream, &value.x, 1);
    readRawFloats(stream, &value.y, 1);
    readRawFloats(stream, &value.z, 1);
}

void readQuaternion(RakNet::BitStream* stream, ZEPH::Quaternion& value)
{
    readRawFloats(stream, &value.w, 1);
    readRawFloats(stream, &value.x, 1);
    readRawFloats(stream, &value.y, 1);
    readRawFloats(stream, &value.z, 1);
}

void readBool(RakNet::BitStream* stream, bool& value)
{
    const RakNet::BitSize_t offset = stream->GetReadOffset();
    if (static_cast<std::uint64_t>(offset) + 1 > stream->GetNumberOfBitsUsed())
        throw std::logic_error(BoolEndOfStream);
    const unsigned char byte = stream->GetData()[offset / 8];
    stream->SetReadOffset(offset + 1);
    value = (byte & (0x80 >> (offset & 7))) != 0;
}

void readString(RakNet::BitStream* stream, ZEPH::String& value)
{
    std::uint32_t length = 0;
    readVarUInt32(length, stream);
    if (length == 0)
    {
        value.clear();
        return;
    }
    if (static_cast<std::uint64_t>(length) * 8 > stream->GetNumberOfUnreadBits())
        throw std::logic_error(StringEndOfStream);
    value.resize(length);
    stream->Read(value.data(), length);
}

void readRawInt64Vector(RakNet::BitStream* stream, PacketVector<std::int64_t>& value)
{
    std::uint64_t count = 0;
    readVarUInt(stream, count);
    // In 64 bits: a 32-bit byte count would turn 2^29 elements into 0 bytes and pass.
    if (count > MaxRawInt64VectorElements || count * 8 > stream->GetNumberOfUnreadBits() / 8)
        throw std::logic_error(Int64VectorEndOfStream);
    value.resize(count);
    stream->Read(reinterpret_cast<char*>(value.data()), static_cast<std::uint32_t>(count * 8));
}
}
