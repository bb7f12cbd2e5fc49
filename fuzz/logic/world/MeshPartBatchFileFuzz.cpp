// Any bytes as a map's "meshPart.batch": the reader must refuse or read them without running
// past the end or sizing a list the bytes cannot hold, and keep only batches the renderer can
// use: indices within the vertices, regions within an atlas the packer could have made. What
// is read writes again to bytes that read back the same.
#include "logic/world/StaticMeshBatchStream.h"
#include "platform/log/LogLevelTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
bool usable(const QUADRON::StaticMeshBatchData& batch)
{
    const QUADRON::ImagePacket& atlas = batch.atlas;
    if (atlas.width > QUADRON::RegionPacket::MaxSize || atlas.height > QUADRON::RegionPacket::MaxSize ||
        atlas.regions.size() != atlas.imageNames.size())
        return false;
    for (const std::uint16_t index : batch.indices)
        if (index >= batch.vertices.size())
            return false;
    for (const QUADRON::RegionPacket::Rect& region : atlas.regions)
        if (region.x < 0 || region.y < 0 || region.width < 0 || region.height < 0 ||
            std::int64_t{region.x} + region.width > atlas.width || std::int64_t{region.y} + region.height > atlas.height)
            return false;
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Platform::LogLevelTable::disableAll(), true);
    (void)quiet;
    QUADRON::StaticMeshBatchList list;
    QUADRON::StaticMeshBatchStream::decode(data, size, list);
    for (const auto& batch : list)
        if (!usable(*batch))
            std::abort();
    const std::string again = QUADRON::StaticMeshBatchStream::encode(list);
    QUADRON::StaticMeshBatchList reread;
    if (!QUADRON::StaticMeshBatchStream::decode(reinterpret_cast<const std::uint8_t*>(again.data()), again.size(),
                                                reread) ||
        QUADRON::StaticMeshBatchStream::encode(reread) != again)
        std::abort();
    return 0;
}
