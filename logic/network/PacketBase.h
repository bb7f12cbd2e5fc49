#pragma once

#include "logic/network/PacketReader.h"
#include "logic/network/PacketWriter.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace QUADRON
{
// The field table of a packet or record class T: one writer and one reader per field, in
// declaration order, which is the order on the wire. T's constructor names its fields once with
// registerFields (registerField for each, then finishRegistration), so the first T ever
// constructed fills the tables and every later one only takes the initial values. The tables are
// plain statics: the first T of each class is built on the main thread before the transport's
// thread exists, and from then on they are only read.
template <typename T>
class PacketBase
{
public:
    using FieldWriter = std::function<void(RakNet::BitStream*, const T*)>;
    using FieldReader = std::function<void(RakNet::BitStream*, T*)>;

    static inline std::vector<FieldWriter> s_writers;
    static inline std::vector<FieldReader> s_readers;
    static inline bool s_registered = false;

    void writeFields(RakNet::BitStream* stream) const
    {
        const T* self = static_cast<const T*>(this);
        for (const FieldWriter& writer : s_writers)
            writer(stream, self);
    }

    // A failure leaves at the field that failed; the fields after it keep their initial values.
    void readFields(RakNet::BitStream* stream)
    {
        T* self = static_cast<T*>(this);
        for (const FieldReader& reader : s_readers)
            reader(stream, self);
    }

    bool operator==(const PacketBase&) const = default;

    // The codec of each field kind, chosen by the member's type.
    static void writeField(RakNet::BitStream* s, const std::uint8_t& v) { PacketWriter::writeVarUInt(s, v); }
    static void writeField(RakNet::BitStream* s, const std::uint16_t& v) { PacketWriter::writeVarUInt(s, v); }
    static void writeField(RakNet::BitStream* s, const std::uint32_t& v) { PacketWriter::writeVarUInt(s, v); }
    static void writeField(RakNet::BitStream* s, const std::uint64_t& v) { PacketWriter::writeVarUInt(s, v); }
    static void writeField(RakNet::BitStream* s, const std::int8_t& v) { PacketWriter::writeVarInt(s, v); }
    static void writeField(RakNet::BitStream* s, const std::int16_t& v) { PacketWriter::writeVarInt(s, v); }
    static void writeField(RakNet::BitStream* s, const std::int32_t& v) { PacketWriter::writeVarInt(s, v); }
    static void writeField(RakNet::BitStream* s, const std::int64_t& v) { PacketWriter::writeVarInt(s, v); }
    static void writeField(RakNet::BitStream* s, const float& v) { PacketWriter::writeReal(s, v); }
    static void writeField(RakNet::BitStream* s, const ZEPH::Vector3& v) { PacketWriter::writeVector3(s, v); }
    static void writeField(RakNet::BitStream* s, const ZEPH::Quaternion& v) { PacketWriter::writeQuaternion(s, v); }
    static void writeField(RakNet::BitStream* s, const bool& v) { PacketWriter::writeBool(s, v); }
    static void writeField(RakNet::BitStream* s, const ZEPH::String& v) { PacketWriter::writeString(s, v); }
    static void writeField(RakNet::BitStream* s, const PacketVector<std::int64_t>& v)
    {
        PacketWriter::writeRawInt64Vector(s, v);
    }
    template <typename Record>
    static void writeField(RakNet::BitStream* s, const PacketVector<Record>& v)
    {
        PacketWriter::writeVector(s, v);
    }

    static void readField(RakNet::BitStream* s, std::uint8_t& v) { PacketReader::readVarUInt(s, v); }
    static void readField(RakNet::BitStream* s, std::uint16_t& v) { PacketReader::readVarUInt(s, v); }
    static void readField(RakNet::BitStream* s, std::uint32_t& v) { PacketReader::readVarUInt32(v, s); }
    static void readField(RakNet::BitStream* s, std::uint64_t& v) { PacketReader::readVarUInt(s, v); }
    static void readField(RakNet::BitStream* s, std::int8_t& v) { PacketReader::readVarInt(s, v); }
    static void readField(RakNet::BitStream* s, std::int16_t& v) { PacketReader::readVarInt(s, v); }
    static void readField(RakNet::BitStream* s, std::int32_t& v) { PacketReader::readVarInt(s, v); }
    static void readField(RakNet::BitStream* s, std::int64_t& v) { PacketReader::readVarInt(s, v); }
    static void readField(RakNet::BitStream* s, float& v) { PacketReader::readReal(s, v); }
    static void readField(RakNet::BitStream* s, ZEPH::Vector3& v) { PacketReader::readVector3(s, v); }
    static void readField(RakNet::BitStream* s, ZEPH::Quaternion& v) { PacketReader::readQuaternion(s, v); }
    static void readField(RakNet::BitStream* s, bool& v) { PacketReader::readBool(s, v); }
    static void readField(RakNet::BitStream* s, ZEPH::String& v) { PacketReader::readString(s, v); }
    static void readField(RakNet::BitStream* s, PacketVector<std::int64_t>& v)
    {
        PacketReader::readRawInt64Vector(s, v);
    }
    template <typename Record>
    static void readField(RakNet::BitStream* s, PacketVector<Record>& v)
    {
        PacketReader::readVector(s, v);
    }

protected:
    PacketBase() = default;

    // Declares the next field: its table entries on the class's first construction, and in every
    // case its initial value. A record vector also fixes the record's own table here, so that no
    // table is ever first filled while a stream is read on the transport's thread.
    template <typename Member>
    void registerField(Member T::*member)
    {
        if (!s_registered)
        {
            s_writers.emplace_back([member](RakNet::BitStream* stream, const T* packet)
                                   { writeField(stream, packet->*member); });
            s_readers.emplace_back([member](RakNet::BitStream* stream, T* packet)
                                   { readField(stream, packet->*member); });
            if constexpr (IsRecordVector<Member>::value)
            {
                [[maybe_unused]] const typename Member::value_type firstRecord;
            }
        }
        static_cast<T*>(this)->*member = Member{};
    }

    // Written once only: later constructions, on the transport's thread and the main thread at
    // once, only read it.
    void finishRegistration()
    {
        if (!s_registered)
            s_registered = true;
    }

    // The whole field table of a constructor: each member in wire order, then the end of the
    // registration. The list is the class's wire format, written once.
    template <typename... Members>
    void registerFields(Members T::*... members)
    {
        (registerField(members), ...);
        finishRegistration();
    }

private:
    template <typename Member>
    struct IsRecordVector : std::false_type
    {
    };
    template <typename Record>
    struct IsRecordVector<PacketVector<Record>> : std::bool_constant<!std::is_arithmetic_v<Record>>
    {
    };
};
}
