/*
 * Decodes stream fields byte by byte in stream order. The typed reads go through read and skip,
 * which check the bytes left before touching the stream and throw when there are too few. Each
 * call moves the shared stream position, so callers must ask for fields in their stored order.
 */
#include "engine/animation/AnimStreamReader.h"

#include "engine/stream/DataStream.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kNameReadLimit = 260;
constexpr std::uint32_t kNameKeepLimit = 259;

[[noreturn]] void throwStreamEnded() { throw std::runtime_error("stream ended early"); }
}

std::uint64_t AnimStreamReader::left() const
{
    const std::uint64_t position = m_stream.tell();
    // A position past the end gives 0, as the unsigned subtraction would wrap.
    return position < m_stream.size() ? m_stream.size() - position : 0;
}

void AnimStreamReader::read(void* target, std::uint64_t count)
{
    // A zero count succeeds even at the end of the stream, so an empty name can be its last field.
    if (count == 0)
        return;
    if (left() < count || m_stream.read(target, std::size_t(count)) != count)
        throwStreamEnded();
}

void AnimStreamReader::skip(std::uint64_t count)
{
    if (count == 0)
        return;
    if (left() < count || !m_stream.seek(m_stream.tell() + count))
        throwStreamEnded();
}

std::uint32_t AnimStreamReader::u32()
{
    std::uint8_t bytes[4];
    read(bytes, sizeof(bytes));
    // Built by shifts, so the host's byte order does not matter: bytes 1, 2, 0, 0 give 513.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

float AnimStreamReader::f32()
{
    const std::uint32_t bits = u32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Statement by statement: the reads must happen in stream order.
Vector3 AnimStreamReader::vector3()
{
    const float x = f32();
    const float y = f32();
    return Vector3(x, y, f32());
}

Quaternion AnimStreamReader::quaternion()
{
    const float w = f32();
    const Vector3 axis = vector3();
    return Quaternion(w, axis.x, axis.y, axis.z);
}

// The division rounds down: with 100 bytes left and records of 28, 3 fit and a count of 4 throws.
void AnimStreamReader::requireRecords(std::uint64_t count, std::uint64_t recordBytes) const
{
    // Both factors fit in 32 bits where the streams give them, so the product cannot wrap.
    if (count != 0 && (recordBytes == 0 || count > left() / recordBytes))
        throw std::runtime_error("record count beyond the stream");
}

String AnimStreamReader::name()
{
    const std::uint32_t length = u32();
    char buffer[kNameReadLimit] = {};
    const std::uint32_t readBytes = length < kNameReadLimit ? length : kNameReadLimit;
    read(buffer, readBytes);
    // Leaves the stream just after the name: a length of 300 reads 260 bytes and skips 40.
    skip(length - readBytes);
    const std::uint32_t kept = readBytes < kNameKeepLimit ? readBytes : kNameKeepLimit;
    return String(buffer, ::strnlen(buffer, kept));
}
}
