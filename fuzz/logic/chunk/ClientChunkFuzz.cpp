// A chunk blob as a storage hands it to the client map storage; what reads must write and read
// back the same.
#include "fuzz/support/ClientChunkInput.h"
#include "logic/chunk/ChunkSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
std::string write(const QUADRON::RawChunkClient& record)
{
    QUADRON::ChunkOutputBuffer out;
    QUADRON::ChunkSerializer::writeClientChunk(record, out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QUADRON::RawChunkClient record;
    if (!Fuzz::readClientChunkInput(data, size, record))
        return 0;
    const std::string first = write(record);
    QUADRON::ChunkBuffer again = QUADRON::ChunkBuffer::fromString(first);
    QUADRON::ChunkReader againReader(again);
    QUADRON::RawChunkClient reread;
    QUADRON::ChunkSerializer::readClientChunk(reread, againReader);
    if (write(reread) != first)
        std::abort();
    return 0;
}
