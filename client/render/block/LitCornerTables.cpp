#include "client/render/block/LitCornerTables.h"

#include <emmintrin.h>

namespace QUADRON
{
namespace
{
// One compare and mask for the four words: asked for every face.
bool allZero(LitCornerTables::Words words)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(__m128i(words), _mm_setzero_si128())) == 0xFFFF;
}
}

LitCornerTables::Colour::Colour(const float (&colour)[4])
{
    std::memcpy(&m_bits, colour, sizeof m_bits);
    // Blocks of a few colours alternate: each keeps its own table of a slot (a face's turn is
    // the same for every block of a build).
    const std::uint32_t hash = (m_bits[0] ^ m_bits[1] * 3u ^ m_bits[2] * 5u ^ m_bits[3] * 7u) * 0x9E3779B1u;
    m_nWay = (hash >> 30) % kWays;
}

LitCornerTables::Table& LitCornerTables::tableFor(int slot, const Colour& colour, const SceneLightPass& pass)
{
    Table& table = m_tables[std::size_t(slot) * kWays + colour.m_nWay];
    const SceneLightPass::WriteKey write = pass.writeKey();
    const Words differs = (table.m_colour ^ colour.m_bits) | (table.m_write.factor ^ write.factor) |
                          (table.m_write.blockWeight ^ write.blockWeight);
    if (!table.m_bUsed || !allZero(differs) || table.m_write.clearBlockLight != write.clearBlockLight)
    {
        table.m_colour = colour.m_bits;
        table.m_write = write;
        table.m_bUsed = true;
        std::memset(table.m_known, 0, sizeof table.m_known);
        ++table.m_nGeneration;
    }
    return table;
}
}
