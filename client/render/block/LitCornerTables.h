#pragma once

#include "client/render/block/BlockVertex.h"
#include "client/render/block/CornerSums.h"
#include "client/render/block/SceneLightPass.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace QUADRON
{
// The lit colour bytes of cube-face vertices (red to the zero byte), kept by the corner's sums.
// Once a face's corner slot, the block's colour and the scene light toward the face are fixed,
// those bytes depend on the sums alone (on the sky sums alone for corners without block light),
// and a section's faces share few of them: each is worked out once, by the float light steps,
// and copied to every vertex that has it.
class LitCornerTables
{
public:
    static constexpr std::size_t kKeys = 128;
    using Words = SceneLightPass::Words;

    // The key of a corner, or -1 where it has block light or a sky sum past the table.
    static int keyOf(const CornerSums& sums)
    {
        std::uint64_t lanes;
        std::memcpy(&lanes, sums.sum, sizeof lanes);
        const auto sky = std::uint16_t(sums.sum[0]);
        if ((lanes >> 16) != 0 || sky >= kKeys / 2)
            return -1;
        return sky * 2 + (sums.four[0] != 0 ? 1 : 0);
    }

    // A block's colour bit for bit, taken once for all its faces.
    class Colour
    {
    public:
        explicit Colour(const float (&colour)[4])
        {
            std::memcpy(&m_bits, colour, sizeof m_bits);
            // Blocks of a few colours alternate: each keeps its own table of a slot (a face's turn
            // is the same for every block of a build).
            const std::uint32_t hash = (m_bits[0] ^ m_bits[1] * 3u ^ m_bits[2] * 5u ^ m_bits[3] * 7u) * 0x9E3779B1u;
            m_nWay = (hash >> 30) % kWays;
        }

    private:
        friend class LitCornerTables;
        Words m_bits;
        std::size_t m_nWay;
    };

    class Table
    {
    public:
        // The vertex's colour bytes (kLitBytes of them, from kLitOffset) kept for the key, null
        // the first time the key is asked: the caller then works them out by the float steps
        // and keeps them. The caller places them itself, with the rest of the vertex in the same
        // stores. No callback: on every vertex, a closure's captures would be stored for the
        // rare miss.
        const unsigned char* find(int key) const
        {
            if ((m_known[std::size_t(key >> 6)] >> (key & 63) & 1) == 0)
                return nullptr;
            return m_lit[std::size_t(key)];
        }
        void keep(const BlockVertex& vertex, int key)
        {
            std::memcpy(m_lit[std::size_t(key)], litBytesOf(vertex), kLitBytes);
            m_known[std::size_t(key >> 6)] |= std::uint64_t(1) << (key & 63);
        }
        // The same for a corner past the keys (with block light), kept by its whole sums in
        // ways by their hash: a terrain section's torches light some hundred distinct corners of
        // a table: with 64 ways one such corner in thirty missed, with 256 one in a hundred.
        const unsigned char* findBySums(const CornerSums& sums) const
        {
            const SumsEntry& entry = m_bySums[wayOf(sums)];
            if (entry.generation != m_nGeneration || std::memcmp(entry.sums, &sums, sizeof entry.sums) != 0)
                return nullptr;
            return entry.lit;
        }
        void keepBySums(const BlockVertex& vertex, const CornerSums& sums)
        {
            SumsEntry& entry = m_bySums[wayOf(sums)];
            std::memcpy(entry.lit, litBytesOf(vertex), kLitBytes);
            std::memcpy(entry.sums, &sums, sizeof entry.sums);
            entry.generation = m_nGeneration;
        }

        static constexpr std::size_t kLitOffset = offsetof(BlockVertex, red);
        static constexpr std::size_t kLitBytes = offsetof(BlockVertex, tail) - kLitOffset;

    private:
        friend class LitCornerTables;
        // For another colour or pass: every kept corner forgotten.
        void restart(Words colour, const SceneLightPass::WriteKey& write);
        static constexpr int kSumsWayBits = 8;
        static_assert(sizeof(CornerSums) == 2 * sizeof(std::uint64_t));
        static const unsigned char* litBytesOf(const BlockVertex& vertex)
        {
            return reinterpret_cast<const unsigned char*>(&vertex) + kLitOffset;
        }
        static std::size_t wayOf(const CornerSums& sums)
        {
            std::uint64_t words[2];
            std::memcpy(words, &sums, sizeof words);
            const std::uint64_t hash = (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full);
            return std::size_t(hash >> (64 - kSumsWayBits));
        }
        struct SumsEntry
        {
            std::uint64_t sums[2];
            unsigned char lit[kLitBytes];
            // Kept while it is the table's.
            std::uint32_t generation = 0;
        };

        Words m_colour{};
        SceneLightPass::WriteKey m_write{};
        bool m_bUsed = false;
        std::uint64_t m_known[kKeys / 64] = {};
        unsigned char m_lit[kKeys][kLitBytes];
        std::uint32_t m_nGeneration = 1;
        SumsEntry m_bySums[std::size_t(1) << kSumsWayBits];
    };

    // The table of the corner slot for a block's colour and the pass turned to the factor
    // words (SceneLightPass::turnedFactor), as it is or as turnToKnown would leave it.
    // Inline: asked for every face, and the pass's words are then compared in registers.
    Table& tableFor(int slot, const Colour& colour, const std::uint32_t (&factor)[4], const SceneLightPass& pass)
    {
        Table& table = m_tables[std::size_t(slot) * kWays + colour.m_nWay];
        SceneLightPass::WriteKey write = pass.writeKey();
        std::memcpy(&write.factor, factor, sizeof write.factor);
        const Words differs = (table.m_colour ^ colour.m_bits) | (table.m_write.factor ^ write.factor) |
                              (table.m_write.blockWeight ^ write.blockWeight);
        if (!table.m_bUsed || !allZero(differs) || table.m_write.clearBlockLight != write.clearBlockLight)
            table.restart(colour.m_bits, write);
        return table;
    }

private:
    static constexpr std::size_t kWays = 4;
    // One compare and mask for the four words.
    static bool allZero(Words words)
    {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(__m128i(words), _mm_setzero_si128())) == 0xFFFF;
    }
    std::array<Table, 6 * kWays> m_tables;
};
}
