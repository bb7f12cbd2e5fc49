#pragma once

#include "engine/stream/DataStream.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace QUADRON
{
// Reads the terrain files' fields from a data stream and refuses, once, what the file cannot
// hold: a negative count, or data running past the end. After a refusal every read fails, and
// failure() names the first field that was refused. The stream's position is asked once: a
// file stream answers it with a system call.
class TerrainStreamReader
{
public:
    explicit TerrainStreamReader(ZEPH::DataStream& stream)
        : m_stream(stream), m_nPosition(stream.tell()), m_nSize(stream.size())
    {
    }

    bool readU8(std::uint8_t& value) { return readBytes(&value, 1, "a byte"); }
    bool readI8(std::int8_t& value) { return readBytes(&value, 1, "a byte"); }

    // Big-endian.
    bool readI32(std::int32_t& value)
    {
        std::uint8_t bytes[4];
        if (!readBytes(bytes, 4, "a 32-bit field"))
            return false;
        value = static_cast<std::int32_t>(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                          std::uint32_t(bytes[2]) << 8 | bytes[3]);
        return true;
    }

    // A count of elements of elementBytes each: not negative, and its data within the file.
    bool readCount(std::int32_t& count, std::uint64_t elementBytes, const char* what)
    {
        if (!readI32(count))
            return false;
        if (count < 0)
            return refuse(what, "is negative");
        if (static_cast<std::uint64_t>(count) * elementBytes > remaining())
            return refuse(what, "runs past the end of the file");
        return true;
    }

    // count values as they lie in memory (little-endian); the list is resized to count.
    template <typename T>
    bool readRaw(std::vector<T>& values, std::int32_t count, const char* what)
    {
        const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
        if (bytes > remaining())
            return refuse(what, "runs past the end of the file");
        values.resize(static_cast<std::size_t>(count));
        return readBytes(values.data(), bytes, what);
    }

    // count big-endian floats, written to every stride-th float from first on.
    bool readBigEndianFloats(float* first, std::size_t stride, std::int32_t count, const char* what)
    {
        const std::size_t bytes = static_cast<std::size_t>(count) * 4;
        if (bytes > remaining())
            return refuse(what, "runs past the end of the file");
        m_scratch.resize(bytes);
        if (!readBytes(m_scratch.data(), bytes, what))
            return false;
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::uint32_t word;
            std::memcpy(&word, &m_scratch[static_cast<std::size_t>(i) * 4], 4);
            first[static_cast<std::size_t>(i) * stride] = std::bit_cast<float>(__builtin_bswap32(word));
        }
        return true;
    }

    bool refuse(const char* what, const char* why)
    {
        if (m_failure.empty())
            m_failure = std::string(what) + " " + why;
        return false;
    }
    bool failed() const { return !m_failure.empty(); }
    const std::string& failure() const { return m_failure; }

    std::uint64_t remaining() const { return m_nPosition < m_nSize ? m_nSize - m_nPosition : 0; }

private:
    bool readBytes(void* buffer, std::size_t count, const char* what)
    {
        if (failed())
            return false;
        if (count > remaining() || m_stream.read(buffer, count) != count)
            return refuse(what, "runs past the end of the file");
        m_nPosition += count;
        return true;
    }

    ZEPH::DataStream& m_stream;
    std::uint64_t m_nPosition;
    std::uint64_t m_nSize;
    std::vector<std::uint8_t> m_scratch;
    std::string m_failure;
};
}
