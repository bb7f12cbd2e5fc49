/*
 * Writes scalars inline as their raw bytes and builds the larger values from them, so fields
 * follow each other without padding or tags. The bytes go out in the machine's own order, which
 * has to be little-endian for EffectDataReader to read them back.
 */
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class DataStream;

// Writes effect data in the layout that EffectDataReader reads (described beside it); a text
// goes out with its full byte count.
class EffectDataWriter
{
public:
    explicit EffectDataWriter(DataStream& stream) : m_stream(stream) {}

    void writeUInt8(std::uint8_t value) { writeField(&value, sizeof(value)); }
    void writeBool(bool value) { writeUInt8(value ? 1 : 0); }
    void writeUInt32(std::uint32_t value) { writeField(&value, sizeof(value)); }
    void writeInt32(std::int32_t value) { writeField(&value, sizeof(value)); }
    void writeFloat(float value) { writeField(&value, sizeof(value)); }
    void writeVector3(const Vector3& value);
    void writeVector4(const Vector4& value);
    void writeQuaternion(const Quaternion& value);
    void writeColour(const Color& value);
    void writeText(const String& text);

private:
    void writeField(const void* value, std::size_t size);
    template <typename Value>
    void writeFloats(const Value& value);

    // Held by reference, so the stream must outlive the writer.
    DataStream& m_stream;
};
}
