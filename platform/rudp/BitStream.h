#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace RakNet
{
using BitSize_t = std::uint32_t;

// A growing array of bits with a write position (bits used) and a read position (read offset).
// Bits fill each byte from its most significant bit, and nothing is ever aligned for the
// writer's sake: values follow one another bit by bit. Bytes past the bits used are zero.
// A write that would take the stream past 2^32 - 1 bits throws std::length_error and changes nothing.
class BitStream
{
public:
    BitStream() = default;
    // A stream holding a copy of the received bytes, every bit of them used, read from the start.
    BitStream(const unsigned char* data, std::uint32_t lengthInBytes);

    // Appends the low numberOfBits of the input when rightAlignedBits (the last, partial byte
    // holds its bits at the bottom), else its top bits; whole bytes come first in both cases.
    void WriteBits(const unsigned char* input, BitSize_t numberOfBits, bool rightAlignedBits = true);
    // Appends whole bytes at the write position: a plain copy when it is byte aligned.
    void Write(const char* input, std::uint32_t numberOfBytes);
    // Appends the unread bits of another stream; its read offset does not move.
    void Write(const BitStream& other);
    void Write1();
    void Write0();

    // Reads into output, the last partial byte right-aligned when alignBitsToRight; false, and
    // nothing consumed, when fewer bits remain.
    bool ReadBits(unsigned char* output, BitSize_t numberOfBits, bool alignBitsToRight = true)
    {
        if (numberOfBits == 8)
            return Read(reinterpret_cast<char*>(output), 1);
        return readBitsOfAnyCount(output, numberOfBits, alignBitsToRight);
    }
    // Reads whole bytes from the read position; false, and nothing consumed, when fewer remain.
    // Inline: the packet codec reads byte by byte.
    bool Read(char* output, std::uint32_t numberOfBytes)
    {
        if (static_cast<std::uint64_t>(numberOfBytes) * 8 > GetNumberOfUnreadBits())
            return false;
        if (numberOfBytes == 0)
            return true;
        auto* target = reinterpret_cast<unsigned char*>(output);
        const unsigned char* source = m_data.data() + m_nReadOffset / 8;
        const unsigned int offset = m_nReadOffset & 7;
        if (offset == 0)
            std::memcpy(target, source, numberOfBytes);
        else
            // The bits run on into source[numberOfBytes], so it is there to read.
            for (std::uint32_t i = 0; i < numberOfBytes; ++i)
                target[i] = static_cast<unsigned char>((source[i] << offset) | (source[i + 1] >> (8 - offset)));
        m_nReadOffset += numberOfBytes * 8;
        return true;
    }

    BitSize_t GetNumberOfBitsUsed() const { return m_nBitsUsed; }
    BitSize_t GetNumberOfBytesUsed() const { return (m_nBitsUsed + 7) / 8; }
    BitSize_t GetReadOffset() const { return m_nReadOffset; }
    // Offsets past the bits used are clamped to them.
    void SetReadOffset(BitSize_t offset) { m_nReadOffset = offset < m_nBitsUsed ? offset : m_nBitsUsed; }
    BitSize_t GetNumberOfUnreadBits() const { return m_nBitsUsed - m_nReadOffset; }
    // The bytes that hold the bits used; null while the stream is empty.
    const unsigned char* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    void Reset();
    void ResetReadPointer() { m_nReadOffset = 0; }

private:
    bool readBitsOfAnyCount(unsigned char* output, BitSize_t numberOfBits, bool alignBitsToRight);
    // Room for count more bits, zero-filled; std::length_error past 2^32 - 1 bits in all.
    unsigned char* reserveBits(std::uint64_t count);
    // Appends the top count (1 to 8) bits of value.
    void appendTopBits(unsigned char value, unsigned int count);
    // The 8 bits at a bit position with at least 8 bits behind it.
    unsigned char byteAt(BitSize_t bitPosition) const;

    std::vector<unsigned char> m_data;
    BitSize_t m_nBitsUsed = 0;
    BitSize_t m_nReadOffset = 0;
};
}
