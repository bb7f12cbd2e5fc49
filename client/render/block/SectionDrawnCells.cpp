/*
 * Packs a section and its one-cell border into bit rows, so that neighbour tests take sixteen
 * cells at once. fill first turns ids into kind flags through kindOf and gathers them as hiding,
 * renderable and cube rows. A second pass clears the buried cubes and lets fillPlainCubeFaces
 * write the face bytes. That pass reads the hiding rows on all four sides, so it cannot start
 * before the first has finished.
 */
#include "client/render/block/SectionDrawnCells.h"

#include "client/render/block/BlockConfigMemo.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/block/SectionCells.h"

#include <emmintrin.h>
#include <utility>

namespace QUADRON
{
namespace
{
// Bit x set for each of a row's kinds (x 0..17, zero after) that has the flag: sixteen cells a
// comparison.
std::uint32_t cellsWith(const std::uint8_t (&kinds)[32], std::uint8_t flag)
{
    const __m128i wanted = _mm_set1_epi8(char(flag));
    const auto half = [&](int from) {
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + from));
        // movemask takes the top bit of each byte, which the comparison has made all ones or zero,
        // so a cell becomes one bit.
        return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(lanes, wanted), wanted)));
    };
    return half(0) | half(16) << 16;
}

// Byte x all ones where bit x (0..15) of the mask is set, else zero.
__m128i bytesOfBits(std::uint32_t mask)
{
    constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
    // Each half repeats one byte of the mask, and each lane then tests its own bit. For mask
    // 0x0104 the low lanes hold 0x04, which matches in byte 2, and the high lanes hold 0x01, which
    // matches in byte 8. Bits from 16 up are dropped, so rows may still carry border cells.
    const __m128i spread =
        _mm_set_epi64x(std::int64_t((mask >> 8 & 0xFF) * kEachByte), std::int64_t((mask & 0xFF) * kEachByte));
    const __m128i bits = _mm_set1_epi64x(std::int64_t(0x8040201008040201ull));
    return _mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits);
}
}

void SectionDrawnCells::fill(const SectionCells& cells, BlockConfigMemo& memo)
{
    static_assert(SectionCells::kSide == 18);
    // Kinds use the low four bits, so no real one equals Unknown. Refilling also keeps kinds of an
    // earlier fill from being reused.
    m_kinds.fill(Unknown);
    std::array<std::uint16_t, 256> cubes{};
    std::array<std::uint16_t, 256> plainCubes{};
    for (int y = -1; y <= 16; ++y)
        for (int z = -1; z <= 16; ++z)
        {
            // No cell of the section touches a row that is border on both axes.
            if ((y < 0 || y > 15) && (z < 0 || z > 15))
                continue;
            const std::uint32_t* ids = cells.idRow(y, z);
            std::uint8_t kinds[32] = {};
            for (int x = 0; x < SectionCells::kSide; ++x)
                kinds[x] = kindOf(ids[x], memo);
            m_hiding[std::size_t((y + 1) * 18 + z + 1)] = cellsWith(kinds, HidesFaces);
            if (y >= 0 && y < 16 && z >= 0 && z < 16)
            {
                // The shift drops border cell -1 and the cast drops cell 16, which leaves cell x
                // at bit x.
                m_rows[std::size_t(y * 16 + z)] = std::uint16_t(cellsWith(kinds, Renderable) >> 1);
                cubes[std::size_t(y * 16 + z)] = std::uint16_t(cellsWith(kinds, Cube) >> 1);
                plainCubes[std::size_t(y * 16 + z)] = std::uint16_t(cellsWith(kinds, PlainCube) >> 1);
            }
        }
    for (int y = 0; y < 16; ++y)
        for (int z = 0; z < 16; ++z)
        {
            // Bit x of each: the neighbour toward -x, +x, then the rows beside.
            const std::uint32_t own = hidingAt(y, z);
            const std::uint32_t besides = hidingAt(y - 1, z) & hidingAt(y + 1, z) & hidingAt(y, z - 1) & hidingAt(y, z + 1);
            // For cell 5, own has cell 4 at bit 5 and cell 6 at bit 7, which the shift by 2 brings
            // to bit 5; the rows beside have their cell 5 at bit 6.
            const auto buried = std::uint16_t(own & own >> 2 & besides >> 1);
            std::uint16_t& row = m_rows[std::size_t(y * 16 + z)];
            // A renderable cell that is not a cube keeps its bit even when all six neighbours hide
            // faces.
            row = std::uint16_t(row & ~(cubes[std::size_t(y * 16 + z)] & buried));
            // Masking with the row just cleared gives buried and unrenderable plain cubes
            // kNotPlainByte.
            fillPlainCubeFaces(y, z, plainCubes[std::size_t(y * 16 + z)] & row);
        }
}

void SectionDrawnCells::fillPlainCubeFaces(int y, int z, std::uint32_t plainCubes)
{
    auto* faces = reinterpret_cast<__m128i*>(m_plainCubeFaces.data() + (y * 16 + z) * 16);
    const __m128i notPlain = _mm_set1_epi8(char(kNotPlainByte));
    if (plainCubes == 0)
    {
        _mm_storeu_si128(faces, notPlain);
        return;
    }
    // Bit x of each: whether the neighbour of cell x toward the face hides it.
    const std::uint32_t own = hidingAt(y, z);
    const std::pair<std::uint32_t, std::uint32_t> hiders[6] = {
        {own >> 2, RenderBlock::PosX},                {own, RenderBlock::NegX},
        {hidingAt(y + 1, z) >> 1, RenderBlock::PosY}, {hidingAt(y - 1, z) >> 1, RenderBlock::NegY},
        {hidingAt(y, z + 1) >> 1, RenderBlock::PosZ}, {hidingAt(y, z - 1) >> 1, RenderBlock::NegZ},
    };
    __m128i hidden = _mm_setzero_si128();
    for (const auto& [hiding, face] : hiders)
        hidden = _mm_or_si128(hidden, _mm_and_si128(bytesOfBits(hiding), _mm_set1_epi8(char(face))));
    const __m128i drawn = _mm_andnot_si128(hidden, _mm_set1_epi8(char(RenderBlock::AllFaces)));
    const __m128i plain = bytesOfBits(plainCubes);
    // Picks per byte: the drawn faces where the cell is plain, kNotPlainByte elsewhere. A set of
    // face flags must therefore never equal 0xFF.
    _mm_storeu_si128(faces, _mm_or_si128(_mm_and_si128(plain, drawn), _mm_andnot_si128(plain, notPlain)));
}

std::uint8_t SectionDrawnCells::kindOf(std::uint32_t id, BlockConfigMemo& memo)
{
    if (id < kKnownIds && m_kinds[id] != Unknown)
        return m_kinds[id];
    const BlockConfigClient& config = memo.of(id);
    const bool hides = config.cullAdjacency || (config.renderable && config.isOpaqueFullCube);
    // RenderBlock::isFaceVisible toward any neighbour that does not hide it.
    const bool plain = config.usesFaceTextures && config.isOpaqueFullCube && config.blockGroup <= 0 &&
                       !config.cullIfAdjacentRenderable;
    // A renderable opaque full cube with face textures, block group 0 and neither cull flag gets 1
    // + 2 + 4 + 8 = 15.
    const auto kind = std::uint8_t((config.renderable ? Renderable : 0) | (config.usesFaceTextures ? Cube : 0) |
                                   (hides ? HidesFaces : 0) | (plain ? PlainCube : 0));
    if (id < kKnownIds)
        m_kinds[id] = kind;
    return kind;
}
}
