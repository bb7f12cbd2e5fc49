#pragma once

#include "logic/mapfile/ChunkCompression.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
// One slot of a region: where its record lies in the file and its compressed chunk blob.
struct AnvilSlot
{
    std::uint32_t sectorOffset = 0;
    std::uint32_t sectorCount = 0; // 0 = no chunk
    std::uint32_t timeStamp = 0;   // milliseconds since 1970, low 32 bits
    ChunkCompression::Bytes payload;
};

// The 32x32 chunk columns of one region file in memory, slot (x & 31) * 32 + (z & 31).
struct AnvilRegion
{
    static constexpr int kSlots = 1024;
    static constexpr std::uint32_t kSectorBytes = 4096;
    static constexpr std::uint32_t kFirstRecordSector = 2;
    static constexpr std::uint32_t kMaxSectorCount = 255; // the location word keeps 8 bits

    static constexpr int slotOf(std::int32_t chunkX, std::int32_t chunkZ) { return (chunkX & 31) * 32 + (chunkZ & 31); }
    static constexpr std::uint32_t sectorsFor(std::size_t payloadLength)
    {
        return payloadLength == 0 ? 0 : static_cast<std::uint32_t>(((payloadLength + 4) >> 12) + 1);
    }

    // Places the records back to back in slot order after the two header sectors.
    void relocate();
    bool isEmpty() const;

    std::array<AnvilSlot, kSlots> slots;
    // The file existed but could not be read; it is kept aside before the first save.
    bool bLoadFailed = false;
};
}
