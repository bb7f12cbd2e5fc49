#include "client/world/SectionIdCounts.h"

#include <cstring>

#include <emmintrin.h>

namespace QUADRON
{
namespace
{
// Sixteen triples in three SSE2 registers.
constexpr int StretchBytes = 48;
constexpr int Triples = SectionData::kBlocks / 2;
static_assert(SectionData::kIdBytes % StretchBytes == 0);

__m128i load16(const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

std::uint64_t equalBytes(__m128i a, __m128i b)
{
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}

// Bit i set where byte i of the stretch differs from the byte three on. The last stretch of a
// section reads nothing past it: its last three bits are left unknown.
template <bool Last>
std::uint64_t differingBytes(const std::uint8_t* stretch)
{
    const __m128i third = Last ? _mm_srli_si128(load16(stretch + 32), 3) : load16(stretch + 35);
    const std::uint64_t equal = equalBytes(load16(stretch), load16(stretch + 3)) |
                                equalBytes(load16(stretch + 16), load16(stretch + 19)) << 16 |
                                equalBytes(load16(stretch + 32), third) << 32;
    return ~equal & 0xFFFF'FFFF'FFFF;
}

// Bit k set where triple k of the stretch ends a run: any of its three bytes differs, its bit
// 3k once the three are joined; the sixteen bits 3k are then gathered to bits k.
std::uint32_t runEnds(std::uint64_t differs)
{
    std::uint64_t ends = (differs | differs >> 1 | differs >> 2) & 0x2492'4924'9249;
    ends = (ends | ends >> 2) & 0x0C30'C30C'30C3;
    ends = (ends | ends >> 4) & 0x00F0'0F00'F00F;
    ends = (ends | ends >> 8) & 0x0000'FF00'00FF;
    ends = (ends | ends >> 16) & 0xFFFF;
    return static_cast<std::uint32_t>(ends);
}

// For each byte: the positions of its set bits, ascending, one a byte (three bits), and in the
// high nibble of the first byte how many there are.
struct BitPositions
{
    std::uint64_t entries[256];
};

constexpr BitPositions makeBitPositions()
{
    BitPositions table{};
    for (int value = 0; value < 256; ++value)
    {
        int count = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((value >> bit & 1) != 0)
                table.entries[value] |= static_cast<std::uint64_t>(bit) << (8 * count++);
        table.entries[value] |= static_cast<std::uint64_t>(count) << 4;
    }
    return table;
}
constexpr BitPositions Bits = makeBitPositions();

// Appends first + the positions of the byte's set bits to the list; always writes eight.
std::uint16_t* appendBitPositions(std::uint16_t* list, std::uint32_t byte, __m128i first)
{
    const std::uint64_t entry = Bits.entries[byte];
    const __m128i positions = _mm_and_si128(_mm_cvtsi64_si128(static_cast<long long>(entry)), _mm_set1_epi8(7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(list),
                     _mm_add_epi16(_mm_unpacklo_epi8(positions, _mm_setzero_si128()), first));
    return list + (entry >> 4 & 0xF);
}

std::size_t evenId(const std::uint8_t* t) { return static_cast<std::size_t>(t[0] << 4 | t[1] >> 4); }
std::size_t oddId(const std::uint8_t* t) { return static_cast<std::size_t>((t[1] & 0x0F) << 8 | t[2]); }
}

void SectionIdCounts::clear()
{
    m_counters.fill(0);
}

void SectionIdCounts::addSection(const SectionData& section)
{
    const std::uint8_t* ids = section.ids;
    // A section of one triple (deep stone, air) is one run.
    if (std::memcmp(ids, ids + 3, SectionData::kIdBytes - 3) == 0)
    {
        m_counters[evenId(ids) * CountersPerId] += Triples;
        m_counters[oddId(ids) * CountersPerId + 1] += Triples;
        return;
    }

    // The triples that end a run, ascending, the last triple last. A stretch without one is
    // passed over; one with ends writes eight entries for every eight triples, of which only
    // the ends are kept, without a branch on how many there are.
    std::uint16_t ends[Triples + 8];
    std::uint16_t* listEnd = ends;
    const auto appendStretch = [&](std::uint32_t stretchEnds, int firstTriple) {
        const __m128i first = _mm_set1_epi16(static_cast<short>(firstTriple));
        listEnd = appendBitPositions(listEnd, stretchEnds & 0xFF, first);
        listEnd = appendBitPositions(listEnd, stretchEnds >> 8, _mm_add_epi16(first, _mm_set1_epi16(8)));
    };
    constexpr int LastStretch = SectionData::kIdBytes - StretchBytes;
    for (int p = 0; p < LastStretch; p += StretchBytes)
        if (const std::uint64_t differs = differingBytes<false>(ids + p); differs != 0)
            appendStretch(runEnds(differs), p / 3);
    appendStretch(runEnds(differingBytes<true>(ids + LastStretch)) | 0x8000, LastStretch / 3);

    // Each run's length to its ids. Consecutive runs take the counter pairs in turn. The two ids
    // of a triple but the last are read as one word with the next triple's first byte.
    std::int64_t previousEnd = -1;
    std::int64_t* const counters = m_counters.data();
    const auto addRun = [&](std::size_t pair, std::uint16_t end) {
        std::uint32_t word;
        std::memcpy(&word, ids + std::size_t{end} * 3, sizeof word);
        word = __builtin_bswap32(word);
        const std::int64_t length = end - previousEnd;
        previousEnd = end;
        counters[std::size_t{word >> 20} * CountersPerId + 2 * pair] += length;
        counters[std::size_t{word >> 8 & 0xFFF} * CountersPerId + 2 * pair + 1] += length;
    };
    const std::uint16_t* e = ends;
    const std::uint16_t* const lastEnd = listEnd - 1;
    static_assert(CounterPairs == 4);
    for (; lastEnd - e >= CounterPairs; e += CounterPairs)
    {
        addRun(0, e[0]);
        addRun(1, e[1]);
        addRun(2, e[2]);
        addRun(3, e[3]);
    }
    for (; e != lastEnd; ++e)
        addRun(0, *e);
    const std::int64_t length = Triples - 1 - previousEnd;
    counters[evenId(ids + SectionData::kIdBytes - 3) * CountersPerId] += length;
    counters[oddId(ids + SectionData::kIdBytes - 3) * CountersPerId + 1] += length;
}

std::int64_t SectionIdCounts::count(std::size_t id) const
{
    std::int64_t sum = 0;
    for (int counter = 0; counter < CountersPerId; ++counter)
        sum += m_counters[id * CountersPerId + static_cast<std::size_t>(counter)];
    return sum;
}
}
