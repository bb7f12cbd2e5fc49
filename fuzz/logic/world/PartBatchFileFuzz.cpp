// Any bytes as a map's "part.batch", as a game package may hand one over: the reader must refuse
// or read them without running past the end, sizing a list the bytes cannot hold or keeping an
// index past its batch's vertices. What is read writes again to bytes that read back the same.
#include "logic/world/StaticBatchStream.h"
#include "platform/log/LogLevelTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Platform::LogLevelTable::disableAll(), true);
    (void)quiet;
    QUADRON::StaticBatchTable table;
    QUADRON::StaticBatchStream::decode(data, size, table);
    for (const auto& [name, batch] : table)
        for (const std::uint16_t index : batch.indices)
            if (index >= batch.vertices.size())
                std::abort();
    const std::string again = QUADRON::StaticBatchStream::encode(table);
    QUADRON::StaticBatchTable reread;
    if (!QUADRON::StaticBatchStream::decode(reinterpret_cast<const std::uint8_t*>(again.data()), again.size(),
                                            reread) ||
        QUADRON::StaticBatchStream::encode(reread) != again)
        std::abort();
    return 0;
}
