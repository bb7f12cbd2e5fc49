/*
 * Encodes messages as binary records and writes them to a file that the constructor empties and
 * starts with a header. Each record is built whole in memory and written with one call. A reader
 * finds the next field only through the length prefixes, so a change of field order or width needs
 * a matching reader.
 */
#include "engine/log/BinLogSink.h"

#include <cstdint>
#include <string_view>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t FormatVersion = 1;
constexpr std::size_t MaxStringLength = 0xFFFF;

// Low byte first by shifting, whatever the machine's own byte order: 258 in 2 bytes becomes 02 01.
void appendLittleEndian(std::string& out, std::uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void appendString(std::string& out, std::string_view text)
{
    // The cut keeps the 2-byte prefix true: 70000 bytes would otherwise be announced as 4464.
    const std::size_t length = text.size() < MaxStringLength ? text.size() : MaxStringLength;
    appendLittleEndian(out, length, 2);
    out.append(text.data(), length);
}
}

BinLogSink::BinLogSink(const String& path) : m_stream(path.c_str(), std::ios::out | std::ios::trunc | std::ios::binary)
{
    std::string header = "KVTL";
    appendLittleEndian(header, FormatVersion, 4);
    m_stream.write(header.data(), static_cast<std::streamsize>(header.size()));
}

void BinLogSink::receiveLogMessage(const Platform::LogMessage& message)
{
    const std::string record = encodeRecord(message);
    m_stream.write(record.data(), static_cast<std::streamsize>(record.size()));
}

void BinLogSink::flushBuffers() { m_stream.flush(); }

std::string BinLogSink::encodeRecord(const Platform::LogMessage& message)
{
    std::string record;
    // 22 is the fixed part: 4 for the level, three 2-byte lengths, 4 for the line, 8 for the time.
    record.reserve(22 + message.fileName.size() + message.function.size() + message.filePath.size());
    appendLittleEndian(record, static_cast<std::uint32_t>(message.level.value), 4);
    appendString(record, message.fileName);
    appendString(record, message.function);
    appendString(record, message.filePath);
    appendLittleEndian(record, static_cast<std::uint32_t>(message.line), 4);
    appendLittleEndian(record, static_cast<std::uint64_t>(message.timeNs), 8);
    return record;
}
}
