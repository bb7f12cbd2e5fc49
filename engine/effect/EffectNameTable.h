#pragma once

#include "engine/memory/StlAllocator.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace ZEPH
{
class EffectSystem;

// Effects filed by their own names, which an effect keeps unchanged for life: an open-addressed
// table of the effects with each name's hash beside it. Filing and withdrawing copy no name
// and, once the table has grown, allocate nothing; a miss gives the place to file at, so a new
// effect costs one search. Withdrawing compares effects, not names. Main thread.
class EffectNameTable
{
public:
    // Where a search for a name ended: the effect filed under it, else the free slot to file at.
    struct Place
    {
        std::size_t hash = 0;
        std::size_t slot = 0;
        EffectSystem* found = nullptr;
    };

    Place locate(std::string_view name) const;
    EffectSystem* find(std::string_view name) const { return locate(name).found; }
    // Files the effect under its name at the place a search for that name gave, as long as the
    // table has not changed since: in the found one's place if any, which the caller then owns.
    void fileAt(const Place& place, EffectSystem* system);
    // False when the effect is not the one filed under its name.
    bool withdraw(const EffectSystem* system);
    // Every filed effect, the table left empty.
    std::vector<EffectSystem*, SA<EffectSystem*>> takeAll();
    std::vector<EffectSystem*, SA<EffectSystem*>> all() const;
    bool empty() const { return m_nCount == 0; }
    std::size_t size() const { return m_nCount; }

private:
    struct Slot
    {
        std::size_t hash = 0;
        EffectSystem* system = nullptr;
    };
    using Slots = std::vector<Slot, SA<Slot>>;

    std::size_t mask() const { return m_slots.size() - 1; }
    void grow();
    void removeSlot(std::size_t slot);

    Slots m_slots;
    std::size_t m_nCount = 0;
};
}
