// Primitives of effect data, as the reader and the writer see them:
//   byte order     little-endian, no alignment or padding, no block lengths
//   uint8          one byte; flags are 0 or 1 (any non-zero reads as set)
//   uint32, int32  four bytes
//   float32        IEEE-754 single precision
//   Vector3        three float32 x, y, z;  Vector4: four float32
//   Quaternion     four float32 w, x, y, z
//   Colour         four float32 r, g, b, a (1.0 = full)
//   text           uint32 byte count N, then N bytes, no terminator. Readers read
//                  min(N, 128) bytes, skip the rest, keep at most 127 bytes and cut at the
//                  first zero byte.
// A field (or a text's bytes) that starts at or runs past the end throws EffectDataEnd, as
// does a text tail that cannot be skipped: a cut-short block never reads as a whole one.
#include "engine/effect/EffectDataReader.h"

#include "engine/stream/DataStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ZEPH
{
static_assert(std::endian::native == std::endian::little, "effect data is read as it lies in memory");

namespace
{
constexpr std::uint32_t kTextReadBytes = EffectDataReader::kMaxTextBytes + 1;
}

EffectDataEnd::EffectDataEnd() : std::out_of_range("effect data ends early") {}

EffectDataDamaged::EffectDataDamaged() : std::runtime_error("effect data damaged") {}

std::uint64_t EffectDataReader::bytesLeft()
{
    const std::uint64_t position = m_stream.tell();
    return position < m_stream.size() ? m_stream.size() - position : 0;
}

void EffectDataReader::readField(void* value, std::size_t size)
{
    if (m_stream.tell() >= m_stream.size())
        throw EffectDataEnd();
    if (m_stream.read(value, size) != size)
        throw EffectDataEnd();
}

std::uint8_t EffectDataReader::readUInt8()
{
    std::uint8_t value = 0;
    readField(&value, sizeof(value));
    return value;
}

std::uint32_t EffectDataReader::readUInt32()
{
    std::uint32_t value = 0;
    readField(&value, sizeof(value));
    return value;
}

float EffectDataReader::readFloat()
{
    float value = 0.0f;
    readField(&value, sizeof(value));
    return value;
}

// Each float of a vector is a field of its own.
template <typename Value>
Value EffectDataReader::readFloats()
{
    static_assert(sizeof(Value) % sizeof(float) == 0);
    Value value;
    float* floats = reinterpret_cast<float*>(&value);
    for (std::size_t i = 0; i < sizeof(Value) / sizeof(float); ++i)
        floats[i] = readFloat();
    return value;
}

Vector3 EffectDataReader::readVector3()
{
    return readFloats<Vector3>();
}

Vector4 EffectDataReader::readVector4()
{
    return readFloats<Vector4>();
}

Quaternion EffectDataReader::readQuaternion()
{
    return readFloats<Quaternion>();
}

Color EffectDataReader::readColour()
{
    return readFloats<Color>();
}

String EffectDataReader::readText()
{
    const std::uint32_t count = readUInt32();
    const std::uint32_t kept = std::min(count, kTextReadBytes);
    char bytes[kTextReadBytes] = {};
    if (kept > 0)
        readField(bytes, kept);
    if (count > kept)
    {
        const std::uint64_t tail = count - kept;
        if (tail > m_stream.size() - m_stream.tell() || !m_stream.skip(static_cast<std::int32_t>(tail)))
            throw EffectDataEnd();
    }
    const std::size_t length = std::min<std::size_t>(kept, kMaxTextBytes);
    return String(bytes, static_cast<std::size_t>(std::find(bytes, bytes + length, '\0') - bytes));
}
}
