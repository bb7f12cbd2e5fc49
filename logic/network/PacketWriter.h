#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/network/PacketVector.h"
#include "platform/rudp/BitStream.h"

#include <cstdint>

// The packet field codec: every field is appended at the current bit position, nothing is aligned.
//
//   uint8/16/32/64   unsigned LEB128: 7-bit groups, least significant first, 0x80 on every byte
//                    but the last; the fewest bytes that hold the value (0 is 00, 300 is AC 02)
//   int8/16/32/64    ZigZag to the unsigned value of the same width ((n << 1) ^ (n >> (w - 1))),
//                    then as that unsigned kind: -1 is 01, 64 is 80 01
//   float32          4 raw bytes, little-endian (1.0 is 00 00 80 3F)
//   Vector3          three float32: x, y, z
//   Quaternion       four float32: w, x, y, z
//   bool             one bit, 1 for true
//   string           uint32 byte length, then the bytes, no terminator
//   vector of records  uint64 element count, then each element's fields in their order
//   raw int64 vector uint64 element count, then count * 8 raw little-endian bytes as one block
//
// A byte written at a position that is not a multiple of 8 straddles two stream bytes: its high
// bits end the current byte and its low bits start the next. So a bool shifts every byte after it.
namespace QUADRON::PacketWriter
{
void writeVarUInt(RakNet::BitStream* stream, const std::uint8_t& value);
void writeVarUInt(RakNet::BitStream* stream, const std::uint16_t& value);
void writeVarUInt(RakNet::BitStream* stream, const std::uint32_t& value);
void writeVarUInt(RakNet::BitStream* stream, const std::uint64_t& value);
void writeVarInt(RakNet::BitStream* stream, const std::int8_t& value);
void writeVarInt(RakNet::BitStream* stream, const std::int16_t& value);
void writeVarInt(RakNet::BitStream* stream, const std::int32_t& value);
void writeVarInt(RakNet::BitStream* stream, const std::int64_t& value);
void writeReal(RakNet::BitStream* stream, const float& value);
void writeVector3(RakNet::BitStream* stream, const ZEPH::Vector3& value);
void writeQuaternion(RakNet::BitStream* stream, const ZEPH::Quaternion& value);
void writeBool(RakNet::BitStream* stream, const bool& value);
// The low 32 bits of the byte length travel, and that many bytes.
void writeString(RakNet::BitStream* stream, const ZEPH::String& value);
void writeRawInt64Vector(RakNet::BitStream* stream, const PacketVector<std::int64_t>& value);

// Record is a field-table class (PacketBase) with writeFields.
template <typename Record>
void writeVector(RakNet::BitStream* stream, const PacketVector<Record>& value)
{
    writeVarUInt(stream, static_cast<std::uint64_t>(value.size()));
    for (const Record& element : value)
        element.writeFields(stream);
}
}
