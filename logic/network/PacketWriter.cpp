#include "logic/network/PacketWriter.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "raw packet fields are copied as they lie in memory");

namespace QUADRON::PacketWriter
{
namespace
{
void writeLeb128(RakNet::BitStream* stream, std::uint64_t value)
{
    while (value >= 0x80)
    {
        const unsigned char group = static_cast<unsigned char>((value & 0x7F) | 0x80);
        stream->WriteBits(&group, 8);
        value >>= 7;
    }
    const unsigned char last = static_cast<unsigned char>(value);
    stream->WriteBits(&last, 8);
}

template <typename Signed>
auto zigZagOf(Signed value)
{
    using Unsigned = std::make_unsigned_t<Signed>;
    constexpr int width = sizeof(Signed) * 8;
    return static_cast<Unsigned>(static_cast<Unsigned>(static_cast<Unsigned>(value) << 1) ^
                                 static_cast<Unsigned>(value >> (width - 1)));
}
}

void writeVarUInt(RakNet::BitStream* stream, const std::uint8_t& value)
{
    writeLeb128(stream, value);
}

void writeVarUInt(RakNet::BitStream* stream, const std::uint16_t& value)
{
    writeLeb128(stream, value);
}

void writeVarUInt(RakNet::BitStream* stream, const std::uint32_t& value)
{
    writeLeb128(stream, value);
}

void writeVarUInt(RakNet::BitStream* stream, const std::uint64_t& value)
{
    writeLeb128(stream, value);
}

void writeVarInt(RakNet::BitStream* stream, const std::int8_t& value)
{
    writeLeb128(stream, zigZagOf(value));
}

void writeVarInt(RakNet::BitStream* stream, const std::int16_t& value)
{
    writeLeb128(stream, zigZagOf(value));
}

void writeVarInt(RakNet::BitStream* stream, const std::int32_t& value)
{
    writeLeb128(stream, zigZagOf(value));
}

void writeVarInt(RakNet::BitStream* stream, const std::int64_t& value)
{
    writeLeb128(stream, zigZagOf(value));
}

void writeReal(RakNet::BitStream* stream, const float& value)
{
    stream->Write(reinterpret_cast<const char*>(&value), sizeof(float));
}

void writeVector3(RakNet::BitStream* stream, const ZEPH::Vector3& value)
{
    const float components[3] = {value.x, value.y, value.z};
    stream->Write(reinterpret_cast<const char*>(components), sizeof(components));
}

void writeQuaternion(RakNet::BitStream* stream, const ZEPH::Quaternion& value)
{
    const float components[4] = {value.w, value.x, value.y, value.z};
    stream->Write(reinterpret_cast<const char*>(components), sizeof(components));
}

void writeBool(RakNet::BitStream* stream, const bool& value)
{
    if (value)
        stream->Write1();
    else
        stream->Write0();
}

void writeString(RakNet::BitStream* stream, const ZEPH::String& value)
{
    const auto length = static_cast<std::uint32_t>(value.size());
    writeLeb128(stream, length);
    stream->Write(value.data(), length);
}

void writeRawInt64Vector(RakNet::BitStream* stream, const PacketVector<std::int64_t>& value)
{
    writeLeb128(stream, value.size());
    stream->Write(reinterpret_cast<const char*>(value.data()), static_cast<std::uint32_t>(value.size() * 8));
}
}
