#include "logic/chunk/ChunkBuffer.h"

#include "logic/chunk/MapError.h"

#include <cstring>

namespace QUADRON
{
const std::uint8_t* ChunkReader::take(std::size_t count)
{
    if (count > remaining())
        throw MapInvalidFormat();
    const std::uint8_t* at = m_buffer.m_pCursor;
    m_buffer.m_pCursor += count;
    return at;
}

void ChunkReader::read(void* destination, std::size_t count)
{
    const std::uint8_t* at = take(count);
    if (count != 0)
        std::memcpy(destination, at, count);
}

std::uint16_t ChunkReader::readU16()
{
    const std::uint8_t* p = take(2);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t ChunkReader::readU32()
{
    const std::uint8_t* p = take(4);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint8_t ChunkReader::readU8()
{
    return *take(1);
}

std::uint16_t ChunkReader::readU16BE()
{
    const std::uint8_t* p = take(2);
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t ChunkReader::readU32BE()
{
    const std::uint8_t* p = take(4);
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::uint64_t ChunkReader::readU64BE()
{
    const std::uint64_t high = readU32BE();
    return high << 32 | readU32BE();
}
}
