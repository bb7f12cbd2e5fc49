#pragma once

#include "client/render/block/BlockVertex.h"
#include "client/render/block/CornerSums.h"
#include "client/render/block/SceneLightPass.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QUADRON
{
// The lit colour bytes of cube-face vertices (red to the zero byte), kept by the corner's sky
// sums for corners without block light. Once a face's corner slot, the block's colour and the
// scene light toward the face are fixed, those bytes depend on the sky sums alone, and a
// section's faces share few of them: each is worked out once, by the float light steps, and
// copied to every vertex that has it.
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
        explicit Colour(const float (&colour)[4]);

    private:
        friend class LitCornerTables;
        Words m_bits;
        std::size_t m_nWay;
    };

    class Table
    {
    public:
        // The vertex's colour bytes from the table, or from writeLit (the float steps) the
        // first time the key is asked.
        template <typename WriteLit>
        void write(BlockVertex& vertex, int key, const WriteLit& writeLit)
        {
            auto* bytes = reinterpret_cast<unsigned char*>(&vertex) + kLitOffset;
            const std::uint64_t bit = std::uint64_t(1) << (key & 63);
            std::uint64_t& known = m_known[std::size_t(key >> 6)];
            if ((known & bit) != 0)
            {
                std::memcpy(bytes, m_lit[std::size_t(key)], kLitBytes);
                return;
            }
            writeLit();
            std::memcpy(m_lit[std::size_t(key)], bytes, kLitBytes);
            known |= bit;
        }

    private:
        friend class LitCornerTables;
        static constexpr std::size_t kLitOffset = offsetof(BlockVertex, red);
        static constexpr std::size_t kLitBytes = offsetof(BlockVertex, tail) - kLitOffset;

        Words m_colour{};
        SceneLightPass::WriteKey m_write{};
        bool m_bUsed = false;
        std::uint64_t m_known[kKeys / 64] = {};
        unsigned char m_lit[kKeys][kLitBytes];
    };

    // The table of the corner slot for a block's colour and the pass as it is turned now.
    Table& tableFor(int slot, const Colour& colour, const SceneLightPass& pass);

private:
    static constexpr std::size_t kWays = 4;
    std::array<Table, 6 * kWays> m_tables;
};
}
