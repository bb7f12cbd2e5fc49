#include "logic/mapfile/SharedRegionReader.h"

namespace QUADRON
{
ChunkBuffer SharedRegionReader::readChunk(ChunkKey key)
{
    // Kept by each thread, so that the copy made under the lock allocates only when a record
    // is larger than every one before it.
    thread_local ChunkCompression::Bytes s_stored;
    {
        std::unique_lock held(m_lock);
        loadRegion(MapFile<0>::regionOf(key), held);
        const ChunkCompression::Bytes& stored = m_file.storedChunk(key);
        s_stored.assign(stored.begin(), stored.end());
    }
    return m_file.inflateStored(key, s_stored);
}

void SharedRegionReader::loadRegion(const MapFile<0>::RegionPos& region, std::unique_lock<std::mutex>& held)
{
    while (!m_file.hasRegion(region))
    {
        if (!m_regionsBeingRead.insert(region).second)
        {
            m_regionRead.wait(held);
            continue;
        }
        std::unique_ptr<AnvilRegion> loaded;
        held.unlock();
        try
        {
            loaded = m_file.readRegion(region);
        }
        catch (...)
        {
            // Out of memory: the waiting threads try the region themselves.
            held.lock();
            m_regionsBeingRead.erase(region);
            m_regionRead.notify_all();
            throw;
        }
        held.lock();
        // A write that came meanwhile loaded the region itself; the file keeps that one.
        m_file.adoptRegion(region, std::move(loaded));
        m_regionsBeingRead.erase(region);
        m_regionRead.notify_all();
    }
}
}
