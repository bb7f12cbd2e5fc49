/*
 * Computes SHA-1 digests of data that arrives in pieces, using the processor's SHA instructions
 * where they exist. g_compress holds the block function picked at start-up, and update and final
 * do all their hashing through it. update keeps fewer than 64 bytes in m_buffer between calls and
 * counts finished blocks in m_nBlocks; final derives the message length from both, pads, returns
 * the text and resets the object. The portable and hardware functions take the same state layout
 * and must give identical results.
 */
#include "engine/checksum/Sha1.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define ZEPH_SHA1_X86 1
#endif

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kInitialState[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

// The message is read as big-endian 32-bit words.
inline std::uint32_t loadBigEndian(const std::uint8_t* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

inline void storeBigEndian(std::uint8_t* bytes, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(word >> (24 - 8 * i));
}

using Compress = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

Compress chooseCompress()
{
    return Sha1Rounds::hardwareAvailable() ? &Sha1Rounds::compressHardware : &Sha1Rounds::compressPortable;
}

// Chosen once during static initialisation, so hashing does not query the processor again for
// every block.
const Compress g_compress = chooseCompress();
}

namespace Sha1Rounds
{
void compressPortable(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count)
{
    for (; count > 0; --count, blocks += 64)
    {
        // The 80-word schedule kept as a ring of its last sixteen words.
        std::uint32_t w[16];
        // All sixteen words are loaded up front; later ones are derived in place as the rounds
        // need them.
        for (int i = 0; i < 16; ++i)
            w[i] = loadBigEndian(blocks + 4 * i);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        for (int t = 0; t < 80; ++t)
        {
            // The slot at t & 15 still holds word t - 16, the oldest one needed, and is then
            // overwritten. For t = 16 the inputs are slots 13, 8, 2 and 0, and the result replaces
            // slot 0.
            if (t >= 16)
                w[t & 15] = std::rotl(w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[t & 15], 1);
            std::uint32_t f, k;
            if (t < 20)
                f = d ^ (b & (c ^ d)), k = 0x5A827999u;
            else if (t < 40)
                f = b ^ c ^ d, k = 0x6ED9EBA1u;
            else if (t < 60)
                f = (b & c) | (d & (b | c)), k = 0x8F1BBCDCu;
            else
                f = b ^ c ^ d, k = 0xCA62C1D6u;
            // Must be computed before the shifts below, which overwrite the five values it reads.
            const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[t & 15];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = next;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

#ifdef ZEPH_SHA1_X86
namespace
{
// One group of four rounds. The four message registers take turns: the group's own words
// feed the rounds and, through msg1, xor and msg2, the words of the groups one to three later.
template <int Group>
__attribute__((target("sha,sse4.1"), always_inline)) inline void roundGroup(__m128i& abcd, __m128i (&e)[2],
                                                                               __m128i (&msg)[4])
{
    // The indices depend only on Group, so they are fixed at compile time, as is the selector that
    // _mm_sha1rnds4_epu32 requires as an immediate.
    __m128i& current = msg[Group % 4];
    __m128i& feed = e[Group % 2];
    // The first group takes e as it stands. Later groups get it from the a value saved before the
    // preceding group, which nexte rotates by 30 and adds to the message words.
    if constexpr (Group == 0)
        feed = _mm_add_epi32(feed, current);
    else
        feed = _mm_sha1nexte_epu32(feed, current);
    // Saves abcd before the rounds replace it; the next group takes its e from here.
    e[(Group + 1) % 2] = abcd;
    // Finishes the words of the next group. Group 4, for example, reuses msg[0]: msg1 starts it in
    // group 1, xor continues it in group 2 and this step completes it in group 3. The bounds on
    // the three steps stop work for groups beyond 19.
    if constexpr (Group >= 3 && Group <= 18)
        msg[(Group + 1) % 4] = _mm_sha1msg2_epu32(msg[(Group + 1) % 4], current);
    // Group / 5 runs from 0 to 3 and selects the function and constant for each stretch of twenty
    // rounds.
    abcd = _mm_sha1rnds4_epu32(abcd, feed, Group / 5);
    if constexpr (Group >= 1 && Group <= 16)
        msg[(Group + 3) % 4] = _mm_sha1msg1_epu32(msg[(Group + 3) % 4], current);
    if constexpr (Group >= 2 && Group <= 17)
        msg[(Group + 2) % 4] = _mm_xor_si128(msg[(Group + 2) % 4], current);
}

template <int Group>
__attribute__((target("sha,sse4.1"), always_inline)) inline void loadAndRound(__m128i& abcd, __m128i (&e)[2],
                                                                                 __m128i (&msg)[4],
                                                                                 const std::uint8_t* block)
{
    if constexpr (Group < 4)
    {
        // Reverses all 16 bytes, which turns the big-endian words into native ones and also places
        // the first word in the top lane, where the round instruction expects it.
        const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
        msg[Group] =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * Group)), byteSwap);
    }
    roundGroup<Group>(abcd, e, msg);
}

template <int... Groups>
__attribute__((target("sha,sse4.1"), always_inline)) inline void allRounds(__m128i& abcd, __m128i (&e)[2],
                                                                              __m128i (&msg)[4],
                                                                              const std::uint8_t* block,
                                                                              std::integer_sequence<int, Groups...>)
{
    (loadAndRound<Groups>(abcd, e, msg, block), ...);
}
}

__attribute__((target("sha,sse4.1"))) void compressHardware(std::uint32_t state[5], const std::uint8_t* blocks,
                                                            std::size_t count)
{
    // 0x1B reverses the four lanes, so a sits in the top lane while hashing. The same shuffle
    // restores the memory order before the store.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    // e occupies the top lane with zeros below, because group 0 adds the whole register to its
    // message words.
    __m128i e[2] = {_mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0), _mm_setzero_si128()};
    __m128i msg[4];
    for (; count > 0; --count, blocks += 64)
    {
        const __m128i abcdBefore = abcd;
        // Kept whole: nexte copies its lower lanes from this operand, so they are still zero when
        // the next block starts.
        const __m128i eBefore = e[0];
        allRounds(abcd, e, msg, blocks, std::make_integer_sequence<int, 20>());
        // e[0] now holds a as it was before the last group; nexte turns it into the final e.
        e[0] = _mm_sha1nexte_epu32(e[0], eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e[0], 3));
}

// Read from CPUID itself: clang has no "sha" name for __builtin_cpu_supports.
bool hardwareAvailable()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Both features are needed: the SHA instructions for the rounds, and SSE4.1 for the lane
    // extraction at the end of compressHardware. The helper returns 0 if the processor lacks the
    // requested leaf.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_SSE4_1))
        return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return (ebx & bit_SHA) != 0;
}
#else
// On other processors the hardware name forwards to the portable code, so chooseCompress builds
// unchanged.
void compressHardware(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count)
{
    compressPortable(state, blocks, count);
}

bool hardwareAvailable()
{
    return false;
}
#endif
}

Sha1Digest::Sha1Digest()
{
    reset();
}

// m_buffer may keep old bytes, since only the first m_nBuffered of them are ever treated as data.
void Sha1Digest::reset()
{
    std::memcpy(m_state, kInitialState, sizeof(m_state));
    m_nBuffered = 0;
    m_nBlocks = 0;
}

void Sha1Digest::update(std::string_view bytes)
{
    update(bytes.data(), bytes.size());
}

void Sha1Digest::update(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (m_nBuffered > 0)
    {
        const std::size_t taken = std::min(length, sizeof(m_buffer) - m_nBuffered);
        std::memcpy(m_buffer + m_nBuffered, bytes, taken);
        m_nBuffered += taken;
        bytes += taken;
        length -= taken;
        // The piece was used up without completing a block, so nothing can be hashed yet.
        if (m_nBuffered < sizeof(m_buffer))
            return;
        g_compress(m_state, m_buffer, 1);
        ++m_nBlocks;
        m_nBuffered = 0;
    }
    // Whole blocks are hashed in place, only the tail is buffered.
    const std::size_t wholeBlocks = length / 64;
    if (wholeBlocks > 0)
    {
        g_compress(m_state, bytes, wholeBlocks);
        m_nBlocks += wholeBlocks;
        bytes += wholeBlocks * 64;
        length -= wholeBlocks * 64;
    }
    if (length > 0)
        std::memcpy(m_buffer, bytes, length);
    m_nBuffered = length;
}

String Sha1Digest::final()
{
    // Taken before the marker byte raises m_nBuffered. For a three-byte message this is (0 * 64 +
    // 3) * 8 = 24.
    const std::uint64_t bitLength = (m_nBlocks * 64 + m_nBuffered) * 8;
    // There is always room for the marker, because update never leaves a full buffer.
    m_buffer[m_nBuffered++] = 0x80;
    std::memset(m_buffer + m_nBuffered, 0, sizeof(m_buffer) - m_nBuffered);
    // The bit length takes the last eight bytes: a buffer already past them needs one more block.
    if (m_nBuffered > 56)
    {
        g_compress(m_state, m_buffer, 1);
        std::memset(m_buffer, 0, 56);
    }
    // High half first, as SHA-1 stores the length in big-endian order.
    storeBigEndian(m_buffer + 56, static_cast<std::uint32_t>(bitLength >> 32));
    storeBigEndian(m_buffer + 60, static_cast<std::uint32_t>(bitLength));
    g_compress(m_state, m_buffer, 1);

    char text[41];
    // Each call writes eight digits and a terminator that the next call overwrites. The last
    // terminator lands at index 40, which is why the array has 41 characters.
    for (int i = 0; i < 5; ++i)
        std::snprintf(text + 8 * i, 9, "%08x", m_state[i]);
    // The object is ready for a new message, so a second final without an update returns the
    // digest of an empty one.
    reset();
    return String(text, 40);
}
}
