/*
 * Reads integers of either byte order and compares text at absolute offsets in a borrowed block of
 * bytes, with no cursor to keep.
 */
#pragma once

#include "engine/log/Log.h"

#include <cstdint>
#include <cstring>

// Bounds-checked reads of an image file's bytes, shared by the header and extent walks.
namespace ZEPH::ImageBytes
{
class ByteReader
{
public:
    ByteReader(const std::uint8_t* bytes, std::uint32_t size) : m_pBytes(bytes), m_nSize(size) {}

    // Testing at first keeps the subtraction from wrapping. The integer reads below check nothing,
    // so call this before them.
    bool has(std::uint64_t at, std::uint64_t count) const { return at <= m_nSize && count <= m_nSize - at; }
    // Widened to 32 bits so that the shifts below stay unsigned.
    std::uint32_t u8(std::uint64_t at) const { return m_pBytes[at]; }
    std::uint32_t le16(std::uint64_t at) const { return u8(at) | (u8(at + 1) << 8); }
    std::uint32_t le32(std::uint64_t at) const { return le16(at) | (le16(at + 2) << 16); }
    std::uint32_t be16(std::uint64_t at) const { return (u8(at) << 8) | u8(at + 1); }
    std::uint32_t be32(std::uint64_t at) const { return (be16(at) << 16) | be16(at + 2); }
    bool text(std::uint64_t at, const char* expected) const
    {
        const std::size_t length = std::strlen(expected);
        return has(at, length) && std::memcmp(m_pBytes + at, expected, length) == 0;
    }
    std::uint32_t size() const { return m_nSize; }

private:
    const std::uint8_t* m_pBytes;
    std::uint32_t m_nSize;
};

// Returns false so that a caller can log and fail in one return statement.
inline bool refuse(const char* format, const char* reason)
{
    ZEPH_LOG_ERROR("%s file refused: %s", format, reason);
    return false;
}
}
