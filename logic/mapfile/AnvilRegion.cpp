/*
 * Lays out a region's records by sector and tells whether it has any.
 */
#include "logic/mapfile/AnvilRegion.h"

#include <algorithm>

namespace QUADRON
{
void AnvilRegion::relocate()
{
    std::uint32_t sector = kFirstRecordSector;
    for (AnvilSlot& slot : slots)
    {
        // Empty slots get an offset too but take no room: counts 1, 0, 2 give offsets 2, 3, 3.
        slot.sectorOffset = sector;
        sector += slot.sectorCount;
    }
}

bool AnvilRegion::isEmpty() const
{
    return std::all_of(slots.begin(), slots.end(), [](const AnvilSlot& slot) { return slot.sectorCount == 0; });
}
}
