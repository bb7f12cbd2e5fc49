#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <stdexcept>

namespace ZEPH
{
class DataStream;

// Thrown by a guarded read at or past the end of the data: it abandons the whole effect file,
// and only the file's top-level reader catches it.
class EffectDataEnd : public std::out_of_range
{
public:
    EffectDataEnd();
};

// Thrown for a value no writer makes (a length past the end, a type code out of range): like
// EffectDataEnd it abandons the whole file.
class EffectDataDamaged : public std::runtime_error
{
public:
    EffectDataDamaged();
};

// Guarded reads of effect data (byte layout in EffectDataReader.cpp). Every field, and every run
// of text bytes, first checks the position against the stream's size.
class EffectDataReader
{
public:
    // Readers keep at most this many bytes of a text.
    static constexpr std::uint32_t kMaxTextBytes = 127;

    explicit EffectDataReader(DataStream& stream) : m_stream(stream) {}

    std::uint8_t readUInt8();
    bool readBool() { return readUInt8() != 0; }
    std::uint32_t readUInt32();
    std::int32_t readInt32() { return static_cast<std::int32_t>(readUInt32()); }
    float readFloat();
    Vector3 readVector3();
    Vector4 readVector4();
    Quaternion readQuaternion();
    Color readColour();
    String readText();
    // size bytes as they lie in the data.
    void readBytes(void* value, std::size_t size) { readField(value, size); }
    // Bytes between the position and the end.
    std::uint64_t bytesLeft();

private:
    void readField(void* value, std::size_t size);
    // Vectors, quaternions (w first) and colours as their floats lie in memory.
    template <typename Value>
    Value readFloats();

    DataStream& m_stream;
};
}
