#pragma once

#include "logic/mapfile/AnvilRegion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON
{
// The region file "r.<x>.<z>.mca", all numbers big-endian:
//
//   0       4096 bytes  1024 location words in slot order: sector offset << 8 | sector count;
//                       0 for an empty slot
//   4096    4096 bytes  1024 time stamps (u32), one a slot
//   offset * 4096       a record for each non-empty slot: u32 L = payload length + 1, then the
//                       payload, the zlib stream of the chunk blob (no compression-type byte)
//
// Records are written back to back in slot order from sector 2, each taking
// ((payload length + 4) >> 12) + 1 sectors; gaps read as zero bytes and the file ends right
// after the last payload.
class Anvil
{
public:
    // Fills the region from a whole file. Throws MapError "failed to read value from ifstream"
    // when the file ends inside the header or a record length; false (logged) for a record
    // whose length does not fit its sectors or the file.
    static bool deserialize(AnvilRegion& region, const std::uint8_t* data, std::size_t size);

    // The whole file image of a region whose records were placed by relocate().
    static std::vector<std::uint8_t> serialize(const AnvilRegion& region);
};
}
