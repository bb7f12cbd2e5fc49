/*
 * Computes MD5 digests of data that may arrive in pieces of any size. The constructors set the
 * starting state and pass their input to update, which sends whole 64-byte blocks to transform and
 * keeps the remainder in m_block. The bit count m_nBits serves both as the message length and as
 * the fill level of that block. digest pads a copy of the object and caches the result until the
 * next update, so taking a digest does not end the message. hexdigest and toHexString turn the
 * bytes into text.
 */
#include "engine/checksum/MD5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::size_t kStreamChunk = 1024;

// The message is read as little-endian 32-bit words.
inline std::uint32_t loadWord(const std::uint8_t* bytes)
{
    // Copying through memcpy allows any alignment, which matters because update passes the
    // caller's own pointer on to transform.
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap32(word);
    return word;
}

// Shifts put the low byte first on any host: 0x67452301 is stored as 01 23 45 67.
inline void storeWord(std::uint8_t* bytes, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

inline std::uint32_t roundF(std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // Bitwise choice: where b has a 1 the result takes the bit of c, elsewhere the bit of d. This
    // form does it without needing ~b.
    return d ^ (b & (c ^ d));
}

inline std::uint32_t roundG(std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // The two terms share no bits, so adding them equals or-ing them and schedules better.
    return (b & d) + (c & ~d);
}

inline std::uint32_t roundH(std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return b ^ c ^ d;
}

inline std::uint32_t roundI(std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return c ^ (b | ~d);
}

// Round and Shift are template arguments, so each use is specialised at compile time. Only a
// changes; the callers rotate the argument order instead of moving four values after every step.
template <std::uint32_t (*Round)(std::uint32_t, std::uint32_t, std::uint32_t), int Shift>
inline void step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                 std::uint32_t constant)
{
    a = b + std::rotl(a + Round(b, c, d) + word + constant, Shift);
}
}

MD5::MD5()
    : m_state{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u}
{
}

MD5::MD5(std::istream& stream)
    : MD5()
{
    char chunk[kStreamChunk];
    // A short last read sets the fail state but still reports its bytes, so they are hashed before
    // the condition ends the loop. For 2500 bytes the reads give 1024, 1024 and 452. For 2048
    // bytes a third read gives 0 and breaks out.
    while (stream)
    {
        stream.read(chunk, sizeof(chunk));
        const std::streamsize got = stream.gcount();
        if (got <= 0)
            break;
        update(chunk, static_cast<std::size_t>(got));
    }
}

MD5::MD5(const String& text)
    : MD5(text.data(), text.size())
{
}

MD5::MD5(const void* data, std::size_t length)
    : MD5()
{
    update(data, length);
}

void MD5::update(const void* data, std::size_t length)
{
    // The cached digest is dropped even for an empty piece, which merely makes the next digest
    // call compute the same value again.
    m_bFinalized = false;
    // Leaves before data is used, so a null pointer is fine with length 0.
    if (length == 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The fill level comes from the count before this piece is added. After 100 bytes m_nBits is
    // 800, and 800 >> 3 is 100, of which the low six bits give 36 buffered bytes.
    std::size_t buffered = static_cast<std::size_t>((m_nBits >> 3) & 63);
    // The count wraps modulo 2^64, as MD5 defines it. The fill level survives a wrap because 2^64
    // is a multiple of the 512 bits in a block.
    m_nBits += static_cast<std::uint64_t>(length) << 3;

    if (buffered > 0)
    {
        // Tops up the partial block first, since its bytes come earlier in the message. With 36
        // buffered and 100 arriving, 28 complete the block, 64 are hashed in place below and 8 are
        // left over.
        const std::size_t take = std::min(length, 64 - buffered);
        std::memcpy(m_block + buffered, bytes, take);
        bytes += take;
        length -= take;
        buffered += take;
        if (buffered < 64)
            return;
        transform(m_block, 1);
    }
    if (length >= 64)
    {
        transform(bytes, length / 64);
        bytes += length & ~std::size_t(63);
        length &= 63;
    }
    // Writing from the start of m_block is right because any earlier partial block has been hashed
    // by now.
    if (length > 0)
        std::memcpy(m_block, bytes, length);
}

// The reference points at the member, so a later update followed by another digest call changes
// what it shows. Copy the digest to keep it.
const MD5::Digest& MD5::digest()
{
    if (m_bFinalized)
        return m_digest;

    // Pad a copy, so that hashing can go on after the digest has been taken.
    MD5 padded(*this);
    static constexpr std::uint8_t kPadding[64] = {0x80};
    const std::size_t buffered = static_cast<std::size_t>((m_nBits >> 3) & 63);
    // Fills up to 56 bytes modulo 64, leaving eight for the length. With 36 buffered it adds 20;
    // with 60 it adds 60, running into a further block. The amount is between 1 and 64, so the
    // 0x80 marker is always included and kPadding is never overrun.
    padded.update(kPadding, buffered < 56 ? 56 - buffered : 120 - buffered);
    std::uint8_t length[8];
    // Uses this object's count, not the copy's, which already includes the padding. The low byte
    // goes first.
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<std::uint8_t>(m_nBits >> (8 * i));
    padded.update(length, sizeof(length));

    // The padding and length end exactly on a block boundary, so the copy's state now covers the
    // whole message.
    for (int i = 0; i < 4; ++i)
        storeWord(m_digest.data() + 4 * i, padded.m_state[i]);
    m_bFinalized = true;
    return m_digest;
}

String MD5::hexdigest()
{
    const Digest& bytes = digest();
    return toHexString(bytes.data(), bytes.size());
}

void MD5::transform(const std::uint8_t* blocks, std::size_t count)
{
    // The state lives in locals across all blocks and is written back once at the end.
    std::uint32_t a = m_state[0];
    std::uint32_t b = m_state[1];
    std::uint32_t c = m_state[2];
    std::uint32_t d = m_state[3];
    for (; count > 0; --count, blocks += 64)
    {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = loadWord(blocks + 4 * i);
        const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

        // Each group of four steps brings the roles of a, b, c and d back to where they started. A
        // step needs the results of those before it, so the order is fixed.
        step<roundF, 7>(a, b, c, d, x[0], 0xd76aa478u);
        step<roundF, 12>(d, a, b, c, x[1], 0xe8c7b756u);
        step<roundF, 17>(c, d, a, b, x[2], 0x242070dbu);
        step<roundF, 22>(b, c, d, a, x[3], 0xc1bdceeeu);
        step<roundF, 7>(a, b, c, d, x[4], 0xf57c0fafu);
        step<roundF, 12>(d, a, b, c, x[5], 0x4787c62au);
        step<roundF, 17>(c, d, a, b, x[6], 0xa8304613u);
        step<roundF, 22>(b, c, d, a, x[7], 0xfd469501u);
        step<roundF, 7>(a, b, c, d, x[8], 0x698098d8u);
        step<roundF, 12>(d, a, b, c, x[9], 0x8b44f7afu);
        step<roundF, 17>(c, d, a, b, x[10], 0xffff5bb1u);
        step<roundF, 22>(b, c, d, a, x[11], 0x895cd7beu);
        step<roundF, 7>(a, b, c, d, x[12], 0x6b901122u);
        step<roundF, 12>(d, a, b, c, x[13], 0xfd987193u);
        step<roundF, 17>(c, d, a, b, x[14], 0xa679438eu);
        step<roundF, 22>(b, c, d, a, x[15], 0x49b40821u);

        // From here the words are taken out of order: the index advances by 5 modulo 16 in this
        // round, by 3 in the next and by 7 in the last.
        step<roundG, 5>(a, b, c, d, x[1], 0xf61e2562u);
        step<roundG, 9>(d, a, b, c, x[6], 0xc040b340u);
        step<roundG, 14>(c, d, a, b, x[11], 0x265e5a51u);
        step<roundG, 20>(b, c, d, a, x[0], 0xe9b6c7aau);
        step<roundG, 5>(a, b, c, d, x[5], 0xd62f105du);
        step<roundG, 9>(d, a, b, c, x[10], 0x02441453u);
        step<roundG, 14>(c, d, a, b, x[15], 0xd8a1e681u);
        step<roundG, 20>(b, c, d, a, x[4], 0xe7d3fbc8u);
        step<roundG, 5>(a, b, c, d, x[9], 0x21e1cde6u);
        step<roundG, 9>(d, a, b, c, x[14], 0xc33707d6u);
        step<roundG, 14>(c, d, a, b, x[3], 0xf4d50d87u);
        step<roundG, 20>(b, c, d, a, x[8], 0x455a14edu);
        step<roundG, 5>(a, b, c, d, x[13], 0xa9e3e905u);
        step<roundG, 9>(d, a, b, c, x[2], 0xfcefa3f8u);
        step<roundG, 14>(c, d, a, b, x[7], 0x676f02d9u);
        step<roundG, 20>(b, c, d, a, x[12], 0x8d2a4c8au);

        step<roundH, 4>(a, b, c, d, x[5], 0xfffa3942u);
        step<roundH, 11>(d, a, b, c, x[8], 0x8771f681u);
        step<roundH, 16>(c, d, a, b, x[11], 0x6d9d6122u);
        step<roundH, 23>(b, c, d, a, x[14], 0xfde5380cu);
        step<roundH, 4>(a, b, c, d, x[1], 0xa4beea44u);
        step<roundH, 11>(d, a, b, c, x[4], 0x4bdecfa9u);
        step<roundH, 16>(c, d, a, b, x[7], 0xf6bb4b60u);
        step<roundH, 23>(b, c, d, a, x[10], 0xbebfbc70u);
        step<roundH, 4>(a, b, c, d, x[13], 0x289b7ec6u);
        step<roundH, 11>(d, a, b, c, x[0], 0xeaa127fau);
        step<roundH, 16>(c, d, a, b, x[3], 0xd4ef3085u);
        step<roundH, 23>(b, c, d, a, x[6], 0x04881d05u);
        step<roundH, 4>(a, b, c, d, x[9], 0xd9d4d039u);
        step<roundH, 11>(d, a, b, c, x[12], 0xe6db99e5u);
        step<roundH, 16>(c, d, a, b, x[15], 0x1fa27cf8u);
        step<roundH, 23>(b, c, d, a, x[2], 0xc4ac5665u);

        step<roundI, 6>(a, b, c, d, x[0], 0xf4292244u);
        step<roundI, 10>(d, a, b, c, x[7], 0x432aff97u);
        step<roundI, 15>(c, d, a, b, x[14], 0xab9423a7u);
        step<roundI, 21>(b, c, d, a, x[5], 0xfc93a039u);
        step<roundI, 6>(a, b, c, d, x[12], 0x655b59c3u);
        step<roundI, 10>(d, a, b, c, x[3], 0x8f0ccc92u);
        step<roundI, 15>(c, d, a, b, x[10], 0xffeff47du);
        step<roundI, 21>(b, c, d, a, x[1], 0x85845dd1u);
        step<roundI, 6>(a, b, c, d, x[8], 0x6fa87e4fu);
        step<roundI, 10>(d, a, b, c, x[15], 0xfe2ce6e0u);
        step<roundI, 15>(c, d, a, b, x[6], 0xa3014314u);
        step<roundI, 21>(b, c, d, a, x[13], 0x4e0811a1u);
        step<roundI, 6>(a, b, c, d, x[4], 0xf7537e82u);
        step<roundI, 10>(d, a, b, c, x[11], 0xbd3af235u);
        step<roundI, 15>(c, d, a, b, x[2], 0x2ad7d2bbu);
        step<roundI, 21>(b, c, d, a, x[9], 0xeb86d391u);

        // Adding the values from before the block chains it to everything hashed earlier.
        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    m_state[0] = a;
    m_state[1] = b;
    m_state[2] = c;
    m_state[3] = d;
}

String toHexString(const void* data, std::size_t length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    String text(length * 2, '\0');
    for (std::size_t i = 0; i < length; ++i)
    {
        // High half first: the byte 0x9F becomes "9f".
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}
}
