#pragma once

#include "logic/scriptlib/serialize/SerializeFormat.h"

#include <cstddef>
#include <cstdint>

namespace QUADRON::Serialize
{
// Reads a contiguous stream in place, within the bytes it was given.
class ContiguousSource
{
public:
    // bytes and length cover the whole stream, the total length included.
    ContiguousSource(const std::uint8_t* bytes, std::int32_t length)
        : m_pNext(bytes + kLengthSize), m_nRemaining(length - kLengthSize)
    {
    }

    const std::uint8_t* take(std::size_t count)
    {
        if (static_cast<std::int64_t>(count) > m_nRemaining)
            return nullptr;
        const std::uint8_t* bytes = m_pNext;
        m_pNext += count;
        m_nRemaining -= static_cast<std::int64_t>(count);
        return bytes;
    }
    std::int64_t remaining() const { return m_nRemaining; }

private:
    const std::uint8_t* m_pNext;
    std::int64_t m_nRemaining;
};
}
