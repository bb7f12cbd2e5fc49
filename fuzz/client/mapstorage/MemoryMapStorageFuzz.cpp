// Stored entries of the memory back end and the plain chunk blobs that raw copies bring into a
// memory storage from other maps (a map package's among them): the entry decoded as a read
// decodes it, then the same bytes put raw into a memory storage and read back, walked and
// copied record by record into another memory storage.
#include "client/mapstorage/MemoryMapStorage.h"
#include "logic/chunk/ChunkSerializer.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::String entry(reinterpret_cast<const char*>(data), size);
    try
    {
        QUADRON::ChunkBuffer decoded = QUADRON::MapFile<2>::decodeEntry(entry);
        if (!decoded.empty())
        {
            QUADRON::ChunkReader reader(decoded);
            QUADRON::RawChunkClient record;
            QUADRON::ChunkSerializer::readClientChunk(record, reader);
        }
    }
    catch (const std::exception&)
    {
    }

    QUADRON::MapStorageClientImpl<2> source("fuzz#MEMORY#", false);
    QUADRON::MapStorageClientImpl<2> target("copy#MEMORY#", false);
    source.putRawChunk({0, 0}, QUADRON::ChunkBuffer::fromString(std::string(entry.data(), entry.size())));
    try
    {
        QUADRON::RawChunkClient record;
        source.readChunk({0, 0}, record);
        QUADRON::ChangeBatch<QUADRON::RawChunkClient> batch;
        for (auto chunks = source.chunkIterator(); chunks->valid(); chunks->next())
            batch.addChunk(chunks->key(), chunks->value());
        target.writeChanges(batch);
        target.readChunk({0, 0}, record);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
