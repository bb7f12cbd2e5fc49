/*
 * Maps sprite names to positions with an open-addressed hash table. Names and positions lie in the
 * entry list, while the slots hold only a hash tag and an entry number. probe() finds a name or
 * the free slot where it would go, and insert() uses that result as long as the generation shows
 * the table unchanged since.
 */
#include "client/textureatlas/SpriteNameIndex.h"

#include <bit>
#include <functional>
#include <string_view>

namespace QUADRON
{
namespace
{
// Slots are kept at most half full, so that a probe meets a free slot within a few steps.
constexpr std::size_t slotsFor(std::size_t count) { return std::bit_ceil(count < 8 ? 16 : count * 2); }

// Folds both halves of the hash, so that names with different tags need no string comparison.
std::uint32_t tagOf(std::size_t hash) { return std::uint32_t(hash >> 32) ^ std::uint32_t(hash); }
}

std::size_t SpriteNameIndex::hashOf(const ZEPH::String& name)
{
    return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
}

void SpriteNameIndex::reserve(std::size_t count)
{
    m_entries.reserve(count);
    if (slotsFor(count) > m_slots.size())
        rebuild(slotsFor(count));
}

void SpriteNameIndex::clear()
{
    m_entries.clear();
    m_slots.clear();
    ++m_nGeneration;
}

SpriteNameIndex::Probe SpriteNameIndex::probe(const ZEPH::String& name) const { return probe(name, hashOf(name)); }

// Entry numbers in the slots start at 1, leaving 0 to mark a free slot, which ends the walk. The
// mask wraps the walk from the last slot to the first and needs a power-of-two slot count.
SpriteNameIndex::Probe SpriteNameIndex::probe(const ZEPH::String& name, std::size_t hash) const
{
    Probe found;
    found.hash = hash;
    found.generation = m_nGeneration;
    if (m_slots.empty())
        return found;
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    std::size_t slot = hash & mask;
    while (m_slots[slot].entry != 0)
    {
        const Slot& taken = m_slots[slot];
        if (taken.tag == tag)
        {
            const Entry& entry = m_entries[taken.entry - 1];
            if (entry.name == name)
            {
                found.slot = slot;
                found.held = true;
                found.position = entry.position;
                return found;
            }
        }
        slot = (slot + 1) & mask;
    }
    found.slot = slot;
    return found;
}

std::int32_t SpriteNameIndex::find(const ZEPH::String& name) const
{
    const Probe found = probe(name);
    return found.held ? found.position : -1;
}

void SpriteNameIndex::insert(const Probe& probe, const ZEPH::String& name, std::int32_t position)
{
    Probe place = probe;
    // 16 slots hold 8 names; the ninth (9 * 2 > 16) rebuilds to 32. A rebuild raises the
    // generation, so the probe is repeated below with its kept hash.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        rebuild(slotsFor(m_entries.size() + 1));
    if (place.generation != m_nGeneration)
        place = this->probe(name, place.hash);
    if (place.held)
    {
        m_entries[m_slots[place.slot].entry - 1].position = position;
        return;
    }
    m_entries.push_back(Entry{name, position});
    m_slots[place.slot] = Slot{tagOf(place.hash), std::uint32_t(m_entries.size())};
    // An older probe may point at the slot just filled, so it must not be used as it stands.
    ++m_nGeneration;
}

std::int32_t& SpriteNameIndex::operator[](const ZEPH::String& name)
{
    const Probe found = probe(name);
    if (!found.held)
    {
        insert(found, name, 0);
        // The reference holds until the entry list grows or is cleared.
        return m_entries.back().position;
    }
    return m_entries[m_slots[found.slot].entry - 1].position;
}

void SpriteNameIndex::rebuild(std::size_t slotCount)
{
    ++m_nGeneration;
    m_slots.assign(slotCount, Slot{});
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        // The slots keep no full hash, so it is computed again from the name; the entries keep
        // their order and numbers.
        const std::size_t hash = hashOf(m_entries[i].name);
        std::size_t slot = hash & mask;
        while (m_slots[slot].entry != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = Slot{tagOf(hash), std::uint32_t(i + 1)};
    }
}
}
