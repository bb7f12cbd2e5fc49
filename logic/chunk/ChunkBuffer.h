#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace QUADRON
{
// The bytes of one chunk blob as a storage returns them, with a read cursor and whatever keeps
// the bytes alive. An empty buffer means that nothing is stored under the key.
class ChunkBuffer
{
public:
    ChunkBuffer() = default;
    // The owner keeps [begin, begin + size) alive; it may be null for bytes the caller keeps.
    ChunkBuffer(std::shared_ptr<const void> owner, const std::uint8_t* begin, std::size_t size)
        : m_owner(std::move(owner)), m_pBegin(begin), m_pEnd(begin + size), m_pCursor(begin)
    {
    }

    static ChunkBuffer fromString(std::string bytes)
    {
        auto owner = std::make_shared<const std::string>(std::move(bytes));
        const auto* begin = reinterpret_cast<const std::uint8_t*>(owner->data());
        const std::size_t size = owner->size();
        return ChunkBuffer(std::move(owner), begin, size);
    }

    bool empty() const { return m_pBegin == m_pEnd; }
    std::size_t size() const { return static_cast<std::size_t>(m_pEnd - m_pBegin); }
    const std::uint8_t* begin() const { return m_pBegin; }
    const std::uint8_t* end() const { return m_pEnd; }

private:
    friend class ChunkReader;

    std::shared_ptr<const void> m_owner;
    const std::uint8_t* m_pBegin = nullptr;
    const std::uint8_t* m_pEnd = nullptr;
    const std::uint8_t* m_pCursor = nullptr;
};

// Reads a chunk buffer from its cursor. Every read that would pass the end throws
// MapInvalidFormat ("exceed the end of reader buffer") and copies nothing.
class ChunkReader
{
public:
    explicit ChunkReader(ChunkBuffer& buffer) : m_buffer(buffer) {}

    void read(void* destination, std::size_t count);
    std::size_t remaining() const { return static_cast<std::size_t>(m_buffer.m_pEnd - m_buffer.m_pCursor); }
    void rewind() { m_buffer.m_pCursor = m_buffer.m_pBegin; }

    // Little-endian, as the chunk blob stores its numbers.
    std::uint16_t readU16();
    std::int16_t readI16() { return static_cast<std::int16_t>(readU16()); }
    std::uint32_t readU32();

    // Big-endian, as NBT stores its numbers.
    std::uint8_t readU8();
    std::uint16_t readU16BE();
    std::uint32_t readU32BE();
    std::uint64_t readU64BE();

private:
    const std::uint8_t* take(std::size_t count);

    ChunkBuffer& m_buffer;
};
}
