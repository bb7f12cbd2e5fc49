#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace QUADRON
{
// The growable byte array the chunk writers append to. When an append does not fit, the
// capacity grows by half of itself until it does (below 2 it first takes the needed size).
class ChunkOutputBuffer
{
public:
    explicit ChunkOutputBuffer(std::size_t capacity = 0);

    void append(const void* data, std::size_t count);
    void appendU16(std::uint16_t value);
    void appendU32(std::uint32_t value);
    void clear() { m_nSize = 0; }

    const std::uint8_t* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_nSize; }
    std::size_t capacity() const { return m_nCapacity; }

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};
}
