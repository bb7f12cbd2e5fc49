#pragma once

#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/ChunkKey.h"
#include "logic/mapfile/RegionMapFile.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace QUADRON
{
// Chunk reads of a region file that threads share under one lock of the owner's, which also
// guards every write to the file. Only finding a chunk's record holds the lock: a region's file
// is read outside it (once: a thread that wants a region another is reading waits for it), and
// the record is copied out under it and inflated outside it, so that threads loading chunks
// read different regions and inflate at once, and a write may replace the record meanwhile.
class SharedRegionReader
{
public:
    SharedRegionReader(MapFile<0>& file, std::mutex& lock) : m_file(file), m_lock(lock) {}

    // As MapFile<0>::readChunk, which it throws as; called without the lock.
    ChunkBuffer readChunk(ChunkKey key);

private:
    // Called and left with the lock held, which it gives up while it reads.
    void loadRegion(const MapFile<0>::RegionPos& region, std::unique_lock<std::mutex>& held);

    MapFile<0>& m_file;
    std::mutex& m_lock;
    std::condition_variable m_regionRead;
    std::set<MapFile<0>::RegionPos> m_regionsBeingRead;
};
}
