// Any bytes as a mesh-part collision file, as a game package may hand one over: the reader must
// refuse or read them, never run past the end, allocate for counts the bytes cannot hold or keep
// an index that names no vertex. A file that is read is written again and must read back to the
// same bytes (floats may be NaN, so the bytes are compared, not the values).
#include "logic/csg/MeshPartCollisionStream.h"
#include "platform/log/LogLevelTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Platform::LogLevelTable::disableAll(), true);
    (void)quiet;
    QUADRON::CollisionInfo record;
    if (!QUADRON::MeshPartCollisionDataStream::decode(data, size, record))
        return 0;
    for (const std::int32_t index : record.indices)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= record.vertices.size())
            std::abort();
    }
    const std::string again = QUADRON::MeshPartCollisionDataStream::encode(record);
    QUADRON::CollisionInfo reread;
    if (!QUADRON::MeshPartCollisionDataStream::decode(reinterpret_cast<const std::uint8_t*>(again.data()),
                                                      again.size(), reread) ||
        QUADRON::MeshPartCollisionDataStream::encode(reread) != again)
        std::abort();
    return 0;
}
