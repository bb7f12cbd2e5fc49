#pragma once

#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace QUADRON
{
// The committed block ids of one 16x16x16 section: 4096 ids of 12 bits, two in every three
// bytes, block index y * 256 + z * 16 + x. The middle byte of a pair is shared: its high nibble
// ends the even id, its low nibble starts the odd one. Held by shared pointer and never written
// while shared; a missing record means an all-air section.
struct SectionData
{
    static constexpr int kBlocks = 4096;
    static constexpr int kIdBytes = 6144;

    // For readers that fill every byte at once.
    struct Unfilled
    {
    };

    SectionData() : count(0), ids{} {}
    explicit SectionData(Unfilled) : count(0) {}

    std::int32_t count; // non-zero ids; a present record is never 0
    std::uint8_t ids[kIdBytes];

    static constexpr int blockIndex(int x, int y, int z) { return y * 256 + z * 16 + x; }

    int getId(int index) const
    {
        const int p = (index >> 1) * 3;
        if ((index & 1) == 0)
            return ids[p] << 4 | ids[p + 1] >> 4;
        return (ids[p + 1] & 0x0F) << 8 | ids[p + 2];
    }
    // The 16 ids of a row along x from first (a multiple of 16), as getId answers them.
    void getIdRow(int first, std::int32_t* values) const
    {
        const std::uint8_t* pair = &ids[(first >> 1) * 3];
        for (int i = 0; i < 16; i += 2, pair += 3)
        {
            values[i] = pair[0] << 4 | pair[1] >> 4;
            values[i + 1] = (pair[1] & 0x0F) << 8 | pair[2];
        }
    }

    // Stores the low 12 bits of id.
    void setId(int index, int id)
    {
        const int p = (index >> 1) * 3;
        if ((index & 1) == 0)
        {
            ids[p] = static_cast<std::uint8_t>(id >> 4);
            ids[p + 1] = static_cast<std::uint8_t>((ids[p + 1] & 0x0F) | (id & 0x0F) << 4);
        }
        else
        {
            ids[p + 1] = static_cast<std::uint8_t>((ids[p + 1] & 0xF0) | (id >> 8 & 0x0F));
            ids[p + 2] = static_cast<std::uint8_t>(id & 0xFF);
        }
    }
};

// Parts of a chunk are remembered weakly (RawChunkClientWeak) long after their chunk is gone.
// make_shared would place a part in its control block's allocation and so keep the part's
// memory until the last weak reference drops; a separate allocation frees it with the last
// holder. The control block comes from the engine's pools: a twin keeps it until the chunk's
// next read, and freed that late on the C heap it lay among the parts' blocks and made the heap
// sweep its small free blocks at each part allocated after it.
template <class Part, class... Args>
std::shared_ptr<Part> makeChunkPart(Args&&... args)
{
    return std::shared_ptr<Part>(new Part(std::forward<Args>(args)...), std::default_delete<Part>(),
                                 ZEPH::SA<Part>());
}
}
