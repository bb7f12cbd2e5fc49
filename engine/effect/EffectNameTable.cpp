/*
 * Open-addressed hash table with linear probing, kept at a power-of-two size. A search walks from
 * the hash's home slot to the name or the first empty slot. Filing uses that result directly, and
 * removal closes gaps so that later searches still reach their entries.
 */
#include "engine/effect/EffectNameTable.h"

#include "engine/effect/EffectSystem.h"

#include <functional>
#include <utility>

namespace ZEPH
{
namespace
{
std::size_t hashOf(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

// Half full at most, so a miss ends within a few slots.
constexpr std::size_t kFirstCapacity = 16;
}

EffectNameTable::Place EffectNameTable::locate(std::string_view name) const
{
    Place place;
    place.hash = hashOf(name);
    // With no slots mask() would wrap to a huge value, so an empty table is answered here.
    if (m_slots.empty())
        return place;
    for (std::size_t slot = place.hash & mask();; slot = (slot + 1) & mask())
    {
        const Slot& entry = m_slots[slot];
        if (entry.system == nullptr)
        {
            place.slot = slot;
            return place;
        }
        // The stored hashes are compared first, so names are read only when these match.
        if (entry.hash == place.hash && entry.system->getName() == name)
        {
            place.slot = slot;
            place.found = entry.system;
            return place;
        }
    }
}

void EffectNameTable::fileAt(const Place& place, EffectSystem* system)
{
    if (place.found != nullptr)
    {
        m_slots[place.slot].system = system;
        return;
    }
    std::size_t slot = place.slot;
    // With 16 slots and 8 effects filed, 2 * 9 exceeds 16 and the table grows to 32. The place's
    // slot then refers to the old layout, so a free one is searched again from the kept hash.
    if (2 * (m_nCount + 1) > m_slots.size())
    {
        grow();
        slot = place.hash & mask();
        while (m_slots[slot].system != nullptr)
            slot = (slot + 1) & mask();
    }
    m_slots[slot] = {place.hash, system};
    ++m_nCount;
}

// Doubling from 16 keeps the size a power of two, which mask() relies on.
void EffectNameTable::grow()
{
    Slots old(m_slots.empty() ? kFirstCapacity : 2 * m_slots.size());
    old.swap(m_slots);
    for (const Slot& entry : old)
    {
        if (entry.system == nullptr)
            continue;
        std::size_t slot = entry.hash & mask();
        while (m_slots[slot].system != nullptr)
            slot = (slot + 1) & mask();
        m_slots[slot] = entry;
    }
}

bool EffectNameTable::withdraw(const EffectSystem* system)
{
    if (m_slots.empty())
        return false;
    for (std::size_t slot = hashOf(system->getName()) & mask();; slot = (slot + 1) & mask())
    {
        if (m_slots[slot].system == nullptr)
            return false;
        if (m_slots[slot].system == system)
        {
            removeSlot(slot);
            return true;
        }
    }
}

// Moves later entries of the run back over the gap, so no search stops short at it.
void EffectNameTable::removeSlot(std::size_t slot)
{
    --m_nCount;
    std::size_t gap = slot;
    for (std::size_t next = (gap + 1) & mask(); m_slots[next].system != nullptr; next = (next + 1) & mask())
    {
        // With 16 slots, gap 0 and next 1, home 15 gives 2 >= 1 and moves, while home 1 gives 0 >=
        // 1 and stays.
        const std::size_t home = m_slots[next].hash & mask();
        // The entry may fill the gap unless its home lies cyclically after the gap, up to it.
        if (((next - home) & mask()) >= ((next - gap) & mask()))
        {
            m_slots[gap] = m_slots[next];
            gap = next;
        }
    }
    m_slots[gap] = Slot{};
}

std::vector<EffectSystem*, SA<EffectSystem*>> EffectNameTable::all() const
{
    std::vector<EffectSystem*, SA<EffectSystem*>> systems;
    systems.reserve(m_nCount);
    for (const Slot& entry : m_slots)
    {
        if (entry.system != nullptr)
            systems.push_back(entry.system);
    }
    return systems;
}

std::vector<EffectSystem*, SA<EffectSystem*>> EffectNameTable::takeAll()
{
    std::vector<EffectSystem*, SA<EffectSystem*>> systems = all();
    m_slots.clear();
    m_nCount = 0;
    return systems;
}
}
