#include "client/objectrender/StampedCopy.h"

#include "client/objectrender/PackMassRenderable.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace QUADRON
{
namespace
{
static_assert(PackMassRenderable::VertexStride == 40 && PackMassRenderable::ColourOffset == 24 &&
              PackMassRenderable::IndexOffset == 36);

// The reference, and the form of a build without SSE2.
void copyStampedPlain(const std::uint8_t* source, std::uint8_t* out, std::uint32_t quads, std::uint32_t colour,
                      float index)
{
    const std::uint32_t vertices = quads * 4;
    std::memcpy(out, source, std::size_t(vertices) * PackMassRenderable::VertexStride);
    for (std::uint32_t vertex = 0; vertex < vertices; ++vertex)
    {
        std::uint8_t* at = out + std::size_t(vertex) * PackMassRenderable::VertexStride;
        std::memcpy(at + PackMassRenderable::ColourOffset, &colour, sizeof colour);
        std::memcpy(at + PackMassRenderable::IndexOffset, &index, sizeof index);
    }
}

#if defined(__SSE2__)
// Two vertices are five 16-byte lanes: the first one's colour is word 2 of lane 1, its index
// word 1 of lane 2; the second one's colour and index are words 0 and 3 of lane 4.
void copyStampedSse2(const std::uint8_t* source, std::uint8_t* out, std::uint32_t quads, std::uint32_t colour,
                     float index)
{
    const std::uint32_t vertices = quads * 4;
    std::int32_t c = 0;
    std::int32_t i = 0;
    std::memcpy(&c, &colour, sizeof c);
    std::memcpy(&i, &index, sizeof i);
    const __m128i keep1 = _mm_setr_epi32(-1, -1, 0, -1);
    const __m128i keep2 = _mm_setr_epi32(-1, 0, -1, -1);
    const __m128i keep4 = _mm_setr_epi32(0, -1, -1, 0);
    const __m128i stamp1 = _mm_setr_epi32(0, 0, c, 0);
    const __m128i stamp2 = _mm_setr_epi32(0, i, 0, 0);
    const __m128i stamp4 = _mm_setr_epi32(c, 0, 0, i);
    const auto* from = reinterpret_cast<const __m128i*>(source);
    auto* to = reinterpret_cast<__m128i*>(out);
    for (std::uint32_t pair = 0; pair < vertices / 2; ++pair, from += 5, to += 5)
    {
        _mm_storeu_si128(to, _mm_loadu_si128(from));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(from + 1), keep1), stamp1));
        _mm_storeu_si128(to + 2, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(from + 2), keep2), stamp2));
        _mm_storeu_si128(to + 3, _mm_loadu_si128(from + 3));
        _mm_storeu_si128(to + 4, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(from + 4), keep4), stamp4));
    }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// A quad is five 32-byte lanes, each taking its stamped words in one blend: the colour is word 6
// of lane 0, 0 and 2 and 4 of lanes 2 to 4; the index word 1 of lane 1, 3 and 5 and 7 of lanes 2
// to 4. Half the stores of the SSE2 form, which the copy's time is.
__attribute__((target("avx2"))) void copyStampedAvx2(const std::uint8_t* source, std::uint8_t* out,
                                                      std::uint32_t quads, std::uint32_t colour, float index)
{
    std::int32_t c = 0;
    std::int32_t i = 0;
    std::memcpy(&c, &colour, sizeof c);
    std::memcpy(&i, &index, sizeof i);
    const __m256i colours = _mm256_set1_epi32(c);
    const __m256i indices = _mm256_set1_epi32(i);
    const __m256i stamp2 = _mm256_blend_epi32(colours, indices, 0x08);
    const __m256i stamp3 = _mm256_blend_epi32(colours, indices, 0x20);
    const __m256i stamp4 = _mm256_blend_epi32(colours, indices, 0x80);
    const auto* from = reinterpret_cast<const __m256i*>(source);
    auto* to = reinterpret_cast<__m256i*>(out);
    for (std::uint32_t quad = 0; quad < quads; ++quad, from += 5, to += 5)
    {
        _mm256_storeu_si256(to, _mm256_blend_epi32(_mm256_loadu_si256(from), colours, 0x40));
        _mm256_storeu_si256(to + 1, _mm256_blend_epi32(_mm256_loadu_si256(from + 1), indices, 0x02));
        _mm256_storeu_si256(to + 2, _mm256_blend_epi32(_mm256_loadu_si256(from + 2), stamp2, 0x09));
        _mm256_storeu_si256(to + 3, _mm256_blend_epi32(_mm256_loadu_si256(from + 3), stamp3, 0x24));
        _mm256_storeu_si256(to + 4, _mm256_blend_epi32(_mm256_loadu_si256(from + 4), stamp4, 0x90));
    }
}

bool hasAvx2()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

StampedCopyForm widestForm()
{
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2())
        return StampedCopyForm::Avx2;
#endif
#if defined(__SSE2__)
    return StampedCopyForm::Sse2;
#else
    return StampedCopyForm::Plain;
#endif
}
}

std::vector<StampedCopyForm> runnableStampedCopyForms()
{
    std::vector<StampedCopyForm> forms{StampedCopyForm::Plain};
#if defined(__SSE2__)
    forms.push_back(StampedCopyForm::Sse2);
#endif
    if (widestForm() == StampedCopyForm::Avx2)
        forms.push_back(StampedCopyForm::Avx2);
    return forms;
}

// One pass over the source: stamping it first and copying it after made the copy's wide loads
// wait on the narrow stores, and a copy then a stamping pass writes every vertex twice.
void copyStamped(const std::uint8_t* source, std::uint8_t* out, std::uint32_t quads, std::uint32_t colour, float index)
{
    static const StampedCopyForm form = widestForm();
    copyStampedAs(form, source, out, quads, colour, index);
}

void copyStampedAs(StampedCopyForm form, const std::uint8_t* source, std::uint8_t* out, std::uint32_t quads,
                   std::uint32_t colour, float index)
{
    switch (form)
    {
#if defined(__x86_64__) || defined(__i386__)
    case StampedCopyForm::Avx2:
        copyStampedAvx2(source, out, quads, colour, index);
        return;
#endif
#if defined(__SSE2__)
    case StampedCopyForm::Sse2:
        copyStampedSse2(source, out, quads, colour, index);
        return;
#endif
    default:
        copyStampedPlain(source, out, quads, colour, index);
        return;
    }
}
}
