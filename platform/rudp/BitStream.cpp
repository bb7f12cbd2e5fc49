/*
 * Packs bits and bytes into a growing buffer, high bit first and without gaps, and reads them
 * back. Writers grow the buffer through reserveBits, fill in at m_nBitsUsed and move it on;
 * reading has its own position, m_nReadOffset. Bits past m_nBitsUsed in the last byte stay zero,
 * and the writers rely on it because they OR new bits into that byte.
 */
#include "platform/rudp/BitStream.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace RakNet
{
BitStream::BitStream(const unsigned char* data, std::uint32_t lengthInBytes)
{
    // Widened before the multiplication: 536870912 bytes make 4294967296 bits, which reserveBits
    // refuses, where 32 bits would wrap to 0.
    reserveBits(static_cast<std::uint64_t>(lengthInBytes) * 8);
    if (lengthInBytes != 0)
        std::memcpy(m_data.data(), data, lengthInBytes);
    m_nBitsUsed = lengthInBytes * 8;
}

unsigned char* BitStream::reserveBits(std::uint64_t count)
{
    // The bit counts are 32 bits wide: a longer stream would wrap them and write past its bytes.
    if (m_nBitsUsed + count > std::numeric_limits<BitSize_t>::max())
        throw std::length_error("BitStream: a stream holds at most 4294967295 bits");
    // Rounded up to whole bytes: 13 bits used and 5 more need (13 + 5 + 7) / 8 = 3. The pointer
    // returned is to the byte of the next free bit, here byte 1, and holds only until the buffer
    // grows again.
    const std::size_t bytesNeeded = (m_nBitsUsed + count + 7) / 8;
    if (m_data.size() < bytesNeeded)
        m_data.resize(bytesNeeded);
    return m_data.data() + m_nBitsUsed / 8;
}

// Takes 1 to 8 bits from the top of value. The mask clears the others (count 3 keeps 0xE0), since
// the next append would OR into them.
void BitStream::appendTopBits(unsigned char value, unsigned int count)
{
    value = static_cast<unsigned char>(value & (0xFF00u >> count));
    unsigned char* target = reserveBits(count);
    const unsigned int offset = m_nBitsUsed & 7;
    if (offset == 0)
        target[0] = value;
    else
    {
        // With offset 6 and count 5, the bits 10110 split into 10 for the end of this byte and 110
        // for the top of the next.
        target[0] = static_cast<unsigned char>(target[0] | (value >> offset));
        if (offset + count > 8)
            target[1] = static_cast<unsigned char>(value << (8 - offset));
    }
    m_nBitsUsed += count;
}

unsigned char BitStream::byteAt(BitSize_t bitPosition) const
{
    const unsigned char* source = m_data.data() + bitPosition / 8;
    const unsigned int offset = bitPosition & 7;
    if (offset == 0)
        return source[0];
    return static_cast<unsigned char>((source[0] << offset) | (source[1] >> (8 - offset)));
}

void BitStream::WriteBits(const unsigned char* input, BitSize_t numberOfBits, bool rightAlignedBits)
{
    if (numberOfBits == 8)
    {
        appendTopBits(input[0], 8);
        return;
    }
    const BitSize_t wholeBytes = numberOfBits / 8;
    Write(reinterpret_cast<const char*>(input), wholeBytes);
    const unsigned int rest = numberOfBits & 7;
    if (rest == 0)
        return;
    const unsigned char last = input[wholeBytes];
    // Right-aligned bits are shifted to the top first: five bits in 0x13 become 0x98.
    appendTopBits(rightAlignedBits ? static_cast<unsigned char>(last << (8 - rest)) : last, rest);
}

void BitStream::Write(const char* input, std::uint32_t numberOfBytes)
{
    if (numberOfBytes == 0)
        return;
    const unsigned int offset = m_nBitsUsed & 7;
    unsigned char* target = reserveBits(static_cast<std::uint64_t>(numberOfBytes) * 8);
    const auto* source = reinterpret_cast<const unsigned char*>(input);
    if (offset == 0)
        std::memcpy(target, source, numberOfBytes);
    else
    {
        // Each byte's high bits finish the current byte, its low bits start the next.
        unsigned char carry = target[0];
        for (std::uint32_t i = 0; i < numberOfBytes; ++i)
        {
            target[i] = static_cast<unsigned char>(carry | (source[i] >> offset));
            carry = static_cast<unsigned char>(source[i] << (8 - offset));
        }
        // The reserved size includes this extra byte, as the write did not start on a byte
        // boundary.
        target[numberOfBytes] = carry;
    }
    m_nBitsUsed += numberOfBytes * 8;
}

void BitStream::Write(const BitStream& other)
{
    // Copies only what other has yet to read, and leaves its read offset where it was.
    BitSize_t position = other.m_nReadOffset;
    reserveBits(other.m_nBitsUsed - position);
    for (; position + 8 <= other.m_nBitsUsed; position += 8)
        appendTopBits(other.byteAt(position), 8);
    if (position < other.m_nBitsUsed)
    {
        const unsigned int rest = other.m_nBitsUsed - position;
        const unsigned int offset = position & 7;
        // The tail lies within one or two bytes of the other stream; its bytes past the bits used are zero.
        unsigned char value = static_cast<unsigned char>(other.m_data[position / 8] << offset);
        if (offset + rest > 8)
            value = static_cast<unsigned char>(value | (other.m_data[position / 8 + 1] >> (8 - offset)));
        appendTopBits(value, rest);
    }
}

void BitStream::Write1()
{
    appendTopBits(0x80, 1);
}

void BitStream::Write0()
{
    appendTopBits(0x00, 1);
}

bool BitStream::readBitsOfAnyCount(unsigned char* output, BitSize_t numberOfBits, bool alignBitsToRight)
{
    // Checked before anything is copied, so a false answer leaves output and read offset as they
    // were.
    if (numberOfBits > GetNumberOfUnreadBits())
        return false;
    const BitSize_t wholeBytes = numberOfBits / 8;
    Read(reinterpret_cast<char*>(output), wholeBytes);
    const unsigned int rest = numberOfBits & 7;
    if (rest == 0)
        return true;
    const unsigned int offset = m_nReadOffset & 7;
    unsigned char value = static_cast<unsigned char>(m_data[m_nReadOffset / 8] << offset);
    if (offset + rest > 8)
        value = static_cast<unsigned char>(value | (m_data[m_nReadOffset / 8 + 1] >> (8 - offset)));
    value = static_cast<unsigned char>(value & (0xFF00u >> rest));
    // Three bits 101 sit in value as 0xA0 and come out as 0x05 when aligned right.
    output[wholeBytes] = alignBitsToRight ? static_cast<unsigned char>(value >> (8 - rest)) : value;
    m_nReadOffset += rest;
    return true;
}

void BitStream::Reset()
{
    m_data.clear();
    m_nBitsUsed = 0;
    // Has to go back together with the bits used; left beyond them, it would make the subtraction
    // in Write(const BitStream&) wrap.
    m_nReadOffset = 0;
}
}
