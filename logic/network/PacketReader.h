#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/network/PacketVector.h"
#include "platform/rudp/BitStream.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

// Readers of the field kinds that PacketWriter.h lays out. Each stores into its target or throws
// std::logic_error with one fixed text; nothing is caught here, so a failure ends the packet's read.
namespace QUADRON::PacketReader
{
inline constexpr const char* IntegerEndOfStream = "Failed to read Integer: reached end of stream";
inline constexpr const char* IntegerOverflow = "Failed to read Integer: integer overflow";
inline constexpr const char* RealEndOfStream = "Failed to read Real: reached end of stream";
inline constexpr const char* BoolEndOfStream = "Failed to read bool: reached end of stream";
inline constexpr const char* StringEndOfStream = "Failed to read String: reached end of stream";
inline constexpr const char* Int64VectorEndOfStream = "Failed to read Int64 vector: reached end of stream";

// Its bytes travel as one block whose byte count is 32 bits wide.
inline constexpr std::uint64_t MaxRawInt64VectorElements = 536870911;

// At most five bytes; the bits of a fifth byte above bit 31 are dropped.
void readVarUInt32(std::uint32_t& value, RakNet::BitStream* stream);

void readVarUInt(RakNet::BitStream* stream, std::uint8_t& value);
void readVarUInt(RakNet::BitStream* stream, std::uint16_t& value);
void readVarUInt(RakNet::BitStream* stream, std::uint32_t& value);
void readVarUInt(RakNet::BitStream* stream, std::uint64_t& value);
void readVarInt(RakNet::BitStream* stream, std::int8_t& value);
void readVarInt(RakNet::BitStream* stream, std::int16_t& value);
void readVarInt(RakNet::BitStream* stream, std::int32_t& value);
void readVarInt(RakNet::BitStream* stream, std::int64_t& value);
void readReal(RakNet::BitStream* stream, float& value);
// Components read before a failure stay in the target.
void readVector3(RakNet::BitStream* stream, ZEPH::Vector3& value);
void readQuaternion(RakNet::BitStream* stream, ZEPH::Quaternion& value);
void readBool(RakNet::BitStream* stream, bool& value);
// The bytes are checked against the stream before anything is allocated.
void readString(RakNet::BitStream* stream, ZEPH::String& value);
// The count is checked against the bytes left and the block limit before the target is resized.
void readRawInt64Vector(RakNet::BitStream* stream, PacketVector<std::int64_t>& value);

// Elements are decoded one at a time and appended once whole, so a count that outruns the
// stream fails at its end and keeps the elements before it. Record is a field-table class.
template <typename Record>
void readVector(RakNet::BitStream* stream, PacketVector<Record>& value)
{
    std::uint64_t count = 0;
    readVarUInt(stream, count);
    value.clear();
    for (std::uint64_t i = 0; i < count; ++i)
    {
        Record element;
        element.readFields(stream);
        value.push_back(std::move(element));
    }
}
}
