// Byte layout of the values that every data stream reads and writes:
//
//   value       type                 byte order              meaning
//   UInt8       unsigned 8-bit       -                       one byte
//   UInt16      unsigned 16-bit      big-endian              most significant byte first
//   UInt32      unsigned 32-bit      big-endian              most significant byte first
//   UInt64      unsigned 64-bit      big-endian              most significant byte first
//   String      length: u16          little-endian (!)       byte count n, 0 to 65535
//               bytes: n x u8        -                       the text, no terminator
//
// The string length is stored low byte first, unlike the typed integers; stored data relies on
// both orders. Signed values are written as their bits through the unsigned forms.

#include "engine/stream/DataStream.h"

#include "engine/log/Log.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::size_t kMaxStringLength = 0xFFFF;

// First byte of [text, text + length) that is one of the delimiters, or length.
std::size_t findDelimiter(const char* text, std::size_t length, const String& delimiters)
{
    for (std::size_t i = 0; i < length; ++i)
    {
        if (delimiters.find(text[i]) != String::npos)
            return i;
    }
    return length;
}

// The text up to its first zero byte, as line reading keeps it.
void appendUpToZero(String& result, const char* chunk, std::size_t length)
{
    const void* zero = std::memchr(chunk, 0, length);
    result.append(chunk, zero != nullptr ? static_cast<const char*>(zero) - chunk : length);
}
}

DataStream::DataStream(std::uint16_t access)
    : m_nAccess(access)
{
}

DataStream::DataStream(const String& name, std::uint16_t access)
    : m_strName(name),
      m_nAccess(access)
{
}

bool DataStream::isReadable() const
{
    return (m_nAccess & READ) != 0;
}

bool DataStream::isWritable() const
{
    return (m_nAccess & WRITE) != 0;
}

// Moves nothing, so on a stream that does not override it the typed writes and writeString answer
// false.
std::size_t DataStream::write(const void*, std::size_t)
{
    return 0;
}

template <typename T>
T DataStream::readBigEndian()
{
    // Zeroed first so that a short read has defined low-order bytes: a UInt32 of which only AB CD
    // could be read becomes 0xABCD0000.
    std::uint8_t bytes[sizeof(T)] = {};
    const std::size_t got = read(bytes, sizeof(T));
    if (got < sizeof(T))
        ZEPH_LOG_ERROR("DataStream::read of %zu bytes ran past the end of \"%s\" after %zu bytes", sizeof(T),
                       m_strName.c_str(), got);
    T value = 0;
    // The first byte ends up highest: 12 34 gives 0x12, then 0x1234. The cast is needed because
    // the shift is done in a wider type for the small integers.
    for (std::uint8_t byte : bytes)
        value = static_cast<T>((value << 8) | byte);
    return value;
}

template <typename T>
bool DataStream::writeBigEndian(T value)
{
    std::uint8_t bytes[sizeof(T)];
    // Fills from the last byte backwards, taking the low byte each time: 0x1234 puts 34 in
    // bytes[1], then 12 in bytes[0]. The test comes before the decrement takes effect, so the
    // unsigned index stops after 0 without wrapping into the body.
    for (std::size_t i = sizeof(T); i-- > 0;)
    {
        bytes[i] = static_cast<std::uint8_t>(value & 0xFF);
        value = static_cast<T>(value >> 8);
    }
    // A partial write answers false, but the bytes that did move stay in the stream.
    return write(bytes, sizeof(T)) == sizeof(T);
}

std::uint8_t DataStream::readUInt8()
{
    return readBigEndian<std::uint8_t>();
}

std::uint16_t DataStream::readUInt16()
{
    return readBigEndian<std::uint16_t>();
}

std::uint32_t DataStream::readUInt32()
{
    return readBigEndian<std::uint32_t>();
}

std::uint64_t DataStream::readUInt64()
{
    return readBigEndian<std::uint64_t>();
}

std::size_t DataStream::readBytes(void* buffer, std::int32_t count)
{
    // Checked before the cast, which would turn -1 into the largest possible size.
    if (count < 0)
    {
        ZEPH_LOG_ERROR("DataStream::readBytes refused a negative count %d on \"%s\"", count, m_strName.c_str());
        return 0;
    }
    return read(buffer, static_cast<std::size_t>(count));
}

bool DataStream::writeUInt8(std::uint8_t value)
{
    return writeBigEndian(value);
}

bool DataStream::writeUInt16(std::uint16_t value)
{
    return writeBigEndian(value);
}

bool DataStream::writeUInt32(std::uint32_t value)
{
    return writeBigEndian(value);
}

bool DataStream::writeUInt64(std::uint64_t value)
{
    return writeBigEndian(value);
}

std::size_t DataStream::writeBytes(const void* buffer, std::int32_t count)
{
    if (count < 0)
    {
        ZEPH_LOG_ERROR("DataStream::writeBytes refused a negative count %d on \"%s\"", count, m_strName.c_str());
        return 0;
    }
    return write(buffer, static_cast<std::size_t>(count));
}

// Reads in chunks of at most kLineChunk bytes, looks for a delimiter in each and moves the
// position back to just after it, so the stream must be able to skip backwards. Zero is the answer
// both for an empty line and at the end of the stream.
std::size_t DataStream::readLine(char* buffer, std::size_t maxCount, const String& delimiters)
{
    const bool newlineDelimits = delimiters.find('\n') != String::npos;
    char chunk[kLineChunk + 1];
    std::size_t stored = 0;
    // Remembered apart from the buffer, which may be null, and across chunks, since a carriage
    // return can end one chunk and its newline begin the next.
    char lastStored = 0;
    while (stored < maxCount)
    {
        // Never asks for more than the room left. A line of exactly maxCount characters therefore
        // leaves its delimiter unread, and the next call answers an empty line.
        const std::size_t got = read(chunk, std::min(maxCount - stored, kLineChunk));
        if (got == 0)
            break;
        chunk[got] = 0;
        const std::size_t end = findDelimiter(chunk, got, delimiters);
        if (end < got)
        {
            // Give back what was read after the delimiter.
            skip(-static_cast<std::int32_t>(got - end - 1));
        }
        if (buffer != nullptr)
            std::memcpy(buffer + stored, chunk, end);
        if (end > 0)
            lastStored = chunk[end - 1];
        stored += end;
        if (end < got)
        {
            if (newlineDelimits && stored > 0 && lastStored == '\r')
                --stored;
            break;
        }
    }
    // At most maxCount characters are stored, so the zero fits in the extra byte; it also
    // overwrites a dropped carriage return.
    if (buffer != nullptr)
        buffer[stored] = 0;
    return stored;
}

// Joins chunks until a newline or the end of the stream, so the line has no length limit. A last
// line without a newline is returned as it stands, before any trimming.
String DataStream::readLineString(bool trim)
{
    char chunk[kLineChunk + 1];
    String result;
    for (;;)
    {
        const std::size_t got = read(chunk, kLineChunk);
        if (got == 0)
            break;
        chunk[got] = 0;
        const void* newline = std::memchr(chunk, '\n', got);
        if (newline == nullptr)
        {
            appendUpToZero(result, chunk, got);
            continue;
        }
        const std::size_t end = static_cast<const char*>(newline) - chunk;
        skip(-static_cast<std::int32_t>(got - end - 1));
        appendUpToZero(result, chunk, end);
        // Looks at the joined result, not the chunk, because the carriage return may have arrived
        // with the previous chunk.
        if (!result.empty() && result.back() == '\r')
            result.pop_back();
        break;
    }
    if (trim)
        StringUtil::Trim(result, true, true, StringUtil::BLANKS);
    return result;
}

String DataStream::readString()
{
    std::uint8_t lengthBytes[2] = {};
    const std::size_t gotLength = read(lengthBytes, sizeof(lengthBytes));
    // Low byte first: 2C 01 is 0x012C, a length of 300.
    const std::size_t length = lengthBytes[0] | (lengthBytes[1] << 8);
    String text(length, '\0');
    const std::size_t got = length > 0 ? read(text.data(), length) : 0;
    // A missing length byte counts as zero but is still reported. If the length says 5 and only 3
    // bytes follow, the text keeps those 3.
    if (gotLength < sizeof(lengthBytes) || got < length)
    {
        ZEPH_LOG_ERROR("DataStream::readString ran past the end of \"%s\": %zu of %zu bytes", m_strName.c_str(), got,
                       length);
        text.resize(got);
    }
    return text;
}

String DataStream::readAllAsString()
{
    String text(static_cast<std::size_t>(m_nSize), '\0');
    std::size_t got = 0;
    // The earlier position is not restored. A stream of unknown size has m_nSize 0 and gives an
    // empty text, as does a refused seek.
    if (seek(0) && m_nSize > 0)
        got = read(text.data(), text.size());
    text.resize(got);
    return text;
}

bool DataStream::writeString(const String& text)
{
    // A longer text would not fit the two length bytes: 65536 would be stored as length 0.
    if (text.size() > kMaxStringLength)
    {
        ZEPH_LOG_ERROR("DataStream::writeString refused %zu bytes for \"%s\": a stored string holds at most %zu",
                       text.size(), m_strName.c_str(), kMaxStringLength);
        return false;
    }
    const std::uint8_t lengthBytes[2] = {static_cast<std::uint8_t>(text.size() & 0xFF),
                                         static_cast<std::uint8_t>(text.size() >> 8)};
    if (write(lengthBytes, sizeof(lengthBytes)) != sizeof(lengthBytes))
        return false;
    // An empty text succeeds, since 0 bytes written equals its size. When this write fails, the
    // length is already in the stream.
    return write(text.data(), text.size()) == text.size();
}

// Answers the bytes passed, delimiter included: "abcd" and its newline give 5. Without a delimiter
// it runs to the end of the stream and answers all that was left.
std::size_t DataStream::skipLine(const String& delimiters)
{
    char chunk[kLineChunk + 1];
    std::size_t passed = 0;
    for (;;)
    {
        const std::size_t got = read(chunk, kLineChunk);
        if (got == 0)
            return passed;
        chunk[got] = 0;
        const std::size_t end = findDelimiter(chunk, got, delimiters);
        if (end < got)
        {
            // Reading ran past the delimiter, so the bytes after it are given back for the next
            // read.
            skip(-static_cast<std::int32_t>(got - end - 1));
            return passed + end + 1;
        }
        passed += got;
    }
}
}
