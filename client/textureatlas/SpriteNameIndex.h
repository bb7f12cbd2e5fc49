#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON
{
// Sprite names to their positions in an atlas's table. A memory atlas looks up and adds a name
// for every image it packs, a thousand in a row, so the index is flat: the names in one dense
// array and open addressing over a power-of-two slot array, with no node to allocate and no
// division per name. Nothing is removed while the atlas lives, and nothing walks the index.
class SpriteNameIndex
{
public:
    // Where a name stands or would go. An insert from it stays correct after other changes.
    struct Probe
    {
        std::size_t hash = 0;
        std::size_t slot = 0;
        std::uint64_t generation = 0;
        bool held = false;
        std::int32_t position = -1;
    };

    // Room for count names without growing.
    void reserve(std::size_t count);
    void clear();
    std::size_t size() const { return m_entries.size(); }

    Probe probe(const ZEPH::String& name) const;
    // The held name's position, or -1.
    std::int32_t find(const ZEPH::String& name) const;
    // Adds the name the probe did not find; sets the position of one added since.
    void insert(const Probe& probe, const ZEPH::String& name, std::int32_t position);
    // The name's position, a new name's starting at 0; valid until the next insert.
    std::int32_t& operator[](const ZEPH::String& name);

private:
    struct Entry
    {
        ZEPH::String name;
        std::int32_t position = -1;
    };
    // entry 0 marks a free slot; otherwise it is the entry's place plus one.
    struct Slot
    {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;
    };

    static std::size_t hashOf(const ZEPH::String& name);
    Probe probe(const ZEPH::String& name, std::size_t hash) const;
    void rebuild(std::size_t slotCount);

    std::vector<Entry, ZEPH::SA<Entry>> m_entries;
    std::vector<Slot, ZEPH::SA<Slot>> m_slots;
    // Counts the changes that can move or take a slot, so that a stale probe is noticed.
    std::uint64_t m_nGeneration = 0;
};
}
