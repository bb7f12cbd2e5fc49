#pragma once

#include "logic/mapstorage/ChunkPos.h"

#include <array>
#include <cstddef>

namespace QUADRON
{
// Chunk positions a map lacked when asked for, one a slot by the low bits of the position: a
// position whose slot another took is only asked for again. Sixteen slots cover the chunks
// a path-finding flood reaches a hundred times over each.
class LackingChunkMemo
{
public:
    bool knowsLacking(const ChunkPos& pos) const
    {
        const Slot& slot = m_slots[slotOf(pos)];
        return slot.taken && slot.pos == pos;
    }
    void noteLacking(const ChunkPos& pos) { m_slots[slotOf(pos)] = Slot{pos, true}; }
    void clear() { m_slots.fill(Slot{}); }

private:
    struct Slot
    {
        ChunkPos pos;
        bool taken = false;
    };
    static std::size_t slotOf(const ChunkPos& pos) { return static_cast<std::size_t>((pos.x & 3) | ((pos.z & 3) << 2)); }

    std::array<Slot, 16> m_slots{};
};
}
