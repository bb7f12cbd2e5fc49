// Any bytes as a part collision file, as a map or a game package may hand one over: the reader
// must refuse or read them, never run past the end or allocate for counts the bytes cannot
// hold. A file that is read is written again and must read back to the same bytes (points may
// be NaN, so the bytes are compared, not the values).
#include "logic/csg/PartCollisionStream.h"
#include "platform/log/LogLevelTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Platform::LogLevelTable::disableAll(), true);
    (void)quiet;
    QUADRON::HullShapeData record;
    if (!QUADRON::PartCollisionDataStream::decode(data, size, record))
        return 0;
    const std::string again = QUADRON::PartCollisionDataStream::encode(record);
    QUADRON::HullShapeData reread;
    if (!QUADRON::PartCollisionDataStream::decode(reinterpret_cast<const std::uint8_t*>(again.data()), again.size(),
                                                  reread) ||
        QUADRON::PartCollisionDataStream::encode(reread) != again)
        std::abort();
    return 0;
}
