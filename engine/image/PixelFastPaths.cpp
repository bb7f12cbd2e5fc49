/*
 * Converts between listed pairs of pixel formats by moving bytes. The pair is packed into one key
 * and switched on, and a small per-pixel lambda goes to walkPixelBoxes, which handles origins and
 * pitches. The swap between RGBA and BGRA instead treats gapless boxes as one flat run, done with
 * AVX2, SSE2 or plain words. The word masks take byte 0 as the lowest bits, which holds on
 * little-endian machines.
 */
#include "engine/image/PixelFastPaths.h"

#include "engine/image/PixelBoxWalk.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ZEPH
{
namespace
{
// The destination value must stay below 65536, or it would spill into the source half. Being
// constexpr, calls can serve as case labels, and a pair listed twice fails to compile.
constexpr std::uint32_t fastPathKey(PixelFormat src, PixelFormat dst)
{
    return (static_cast<std::uint32_t>(src) << 16) | dst;
}

// memcpy instead of a cast, since pixel data need not be aligned to 4 bytes.
std::uint32_t loadFastPathWord(const std::uint8_t* p)
{
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

void storeFastPathWord(std::uint8_t* p, std::uint32_t value) { std::memcpy(p, &value, 4); }

// Guards the flat run, which starts at data and ignores origins and pitches. Depth is not
// compared: the run covers the source's depth, so the destination must be at least as deep.
bool sameShapeWithoutGaps(const PixelBox& src, const PixelBox& dst)
{
    return src.isConsecutive() && dst.isConsecutive() && src.left == 0 && src.top == 0 && src.front == 0 &&
           dst.left == 0 && dst.top == 0 && dst.front == 0 && src.getWidth() == dst.getWidth() &&
           src.getHeight() == dst.getHeight();
}

// Swaps bytes 0 and 2 of the pixels from i on, two in one 64-bit word, the last alone.
void swapRedAndBlueTail(const std::uint8_t* s, std::uint8_t* d, std::size_t i, std::size_t count)
{
    for (; i + 2 <= count; i += 2)
    {
        std::uint64_t v;
        std::memcpy(&v, s + i * 4, 8);
        // The masks drop the bits that the shifts carry into the neighbouring pixel. Hex bytes 10
        // 20 30 40 load as 0x40302010; 0x40002000 is kept, 0x30 and 0x100000 are added, and bytes
        // 30 20 10 40 are stored.
        v = (v & 0xFF00FF00FF00FF00ull) | ((v >> 16) & 0x000000FF000000FFull) | ((v << 16) & 0x00FF000000FF0000ull);
        std::memcpy(d + i * 4, &v, 8);
    }
    // An odd count leaves one pixel, where an 8-byte load would run past the end.
    if (i < count)
    {
        const std::uint32_t v = loadFastPathWord(s + i * 4);
        storeFastPathWord(d + i * 4, (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16));
    }
}

#if defined(__x86_64__) || defined(__i386__)
// One byte shuffle a step: eight pixels with AVX2, where the processor has it. A 2048-square
// upload spends most of its own time here, and the shifts and masks of the SSE2 form cost three
// times the instructions.
__attribute__((target("avx2"))) void swapRedAndBlueAvx2(const std::uint8_t* s, std::uint8_t* d, std::size_t count)
{
    // The shuffle works within each 128-bit half, so the same 16 indices appear twice.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4,
                                           7, 10, 9, 8, 11, 14, 13, 12, 15);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * 4), _mm256_shuffle_epi8(v, order));
    }
    swapRedAndBlueTail(s, d, i, count);
}

// Asks the processor once and keeps the answer. It must be true before swapRedAndBlueAvx2 runs,
// whose instructions the processor may otherwise not know.
bool hasAvx2()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

// Swaps bytes 0 and 2 of each 4-byte pixel: four pixels a step in SSE2 where AVX2 is missing.
void swapRedAndBlueRun(const std::uint8_t* s, std::uint8_t* d, std::size_t count)
{
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2())
    {
        swapRedAndBlueAvx2(s, d, count);
        return;
    }
#endif
    // i carries over to the tail, which handles at most three pixels after the SSE2 loop, or the
    // whole run where that loop is not compiled in.
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i greenAndAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    for (; i + 4 <= count; i += 4)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        const __m128i kept = _mm_and_si128(v, greenAndAlpha);
        // These shifts act on each 32-bit pixel separately, so no bits cross between pixels.
        const __m128i down = _mm_and_si128(_mm_srli_epi32(v, 16), lowByte);
        const __m128i up = _mm_slli_epi32(_mm_and_si128(v, lowByte), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), _mm_or_si128(kept, _mm_or_si128(down, up)));
    }
#endif
    swapRedAndBlueTail(s, d, i, count);
}
}

// On false nothing has been written, so the caller can still convert by other means.
bool PixelFastPaths::optimizedConversion(const PixelBox& src, const PixelBox& dst)
{
    switch (fastPathKey(src.format, dst.format))
    {
    case fastPathKey(PF_R8_UNORM, PF_RGBA8_UNORM):
        walkPixelBoxes<1, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            storeFastPathWord(d, 0xFF000000u | s[0]);
        });
        return true;
    case fastPathKey(PF_R8_UNORM, PF_BGRA8_UNORM):
        walkPixelBoxes<1, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            // Red is byte 2 in BGRA, hence the shift by 16; green and blue become 0 and alpha 255.
            storeFastPathWord(d, 0xFF000000u | (static_cast<std::uint32_t>(s[0]) << 16));
        });
        return true;
    case fastPathKey(PF_R8_UNORM, PF_R16_UNORM):
        walkPixelBoxes<1, 2>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            // 255 is stored as 0x00FF, not 0xFFFF. The PF_R16_UNORM to PF_R8_UNORM case reads that
            // low byte back, so a round trip returns the same value.
            const std::uint16_t value = s[0];
            std::memcpy(d, &value, 2);
        });
        return true;
    case fastPathKey(PF_RGB8_UNORM, PF_BGR8_UNORM):
    case fastPathKey(PF_BGR8_UNORM, PF_RGB8_UNORM):
        walkPixelBoxes<3, 3>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            // All three bytes are read before the first write, so a pixel can be swapped in place.
            const std::uint8_t b0 = s[0], b1 = s[1], b2 = s[2];
            d[0] = b2;
            d[1] = b1;
            d[2] = b0;
        });
        return true;
    case fastPathKey(PF_RGB8_UNORM, PF_RGBA8_UNORM):
    case fastPathKey(PF_BGR8_UNORM, PF_BGRA8_UNORM):
        walkPixelBoxes<3, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 0xFF;
        });
        return true;
    case fastPathKey(PF_RGB8_UNORM, PF_BGRA8_UNORM):
    case fastPathKey(PF_BGR8_UNORM, PF_RGBA8_UNORM):
        walkPixelBoxes<3, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            const std::uint8_t b0 = s[0], b1 = s[1], b2 = s[2];
            d[0] = b2;
            d[1] = b1;
            d[2] = b0;
            d[3] = 0xFF;
        });
        return true;
    case fastPathKey(PF_RGBA8_UNORM, PF_RGB8_UNORM):
        walkPixelBoxes<4, 3>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        });
        return true;
    case fastPathKey(PF_RGBA8_UNORM, PF_BGRA8_UNORM):
    case fastPathKey(PF_BGRA8_UNORM, PF_RGBA8_UNORM):
        // The decoder's and the uploader's hot pair: two pixels a step where the boxes allow.
        if (sameShapeWithoutGaps(src, dst))
        {
            // Widening the width first keeps the pixel count from being computed in 32 bits.
            swapRedAndBlueRun(static_cast<const std::uint8_t*>(src.data), static_cast<std::uint8_t*>(dst.data),
                              std::size_t{src.getWidth()} * src.getHeight() * src.getDepth());
            return true;
        }
        walkPixelBoxes<4, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            const std::uint32_t v = loadFastPathWord(s);
            storeFastPathWord(d, (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16));
        });
        return true;
    case fastPathKey(PF_BGRA8_UNORM, PF_R8_UNORM):
        walkPixelBoxes<4, 1>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) { d[0] = s[2]; });
        return true;
    case fastPathKey(PF_R16_UNORM, PF_R8_UNORM):
        // Takes the low byte, so 0x0134 becomes 0x34.
        walkPixelBoxes<2, 1>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) { d[0] = s[0]; });
        return true;
    default:
        return false;
    }
}
}
