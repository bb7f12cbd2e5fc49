/*
 * Reads and writes a map kept as region files. Chunk reads, single or iterated, go through the
 * shared reader m_reader, while blobs and saves go to m_file directly. Each iterator lists its
 * regions or blob names once when built, then loads one item per step; both refer back to the
 * storage and must not outlive it.
 */
#include "client/mapstorage/RegionMapStorage.h"

#include "engine/log/Log.h"
#include "engine/util/PathUtil.h"

namespace QUADRON
{
namespace
{
constexpr std::int32_t kRegionSide = 32;
}

MapStorageImpl<0>::ChunkIterator::ChunkIterator(const MapFile<0>& file, SharedRegionReader& reader)
    : m_reader(reader), m_regions(file.listRegions())
{
    refill();
}

ChunkPos MapStorageImpl<0>::ChunkIterator::key() const
{
    const MapFile<0>::RegionPos& region = m_regions[m_nRegion];
    // Local coordinates run from 0 to 31, so negative regions work too: region -1 with local x 31
    // gives -32 + 31 = -1.
    return {region.first * kRegionSide + m_nLocalX, region.second * kRegionSide + m_nLocalZ};
}

void MapStorageImpl<0>::ChunkIterator::next()
{
    // x carries into z and z into the region: after (31, 0) comes (0, 1), after (31, 31) the next
    // region's (0, 0).
    if (++m_nLocalX == kRegionSide)
    {
        m_nLocalX = 0;
        if (++m_nLocalZ == kRegionSide)
        {
            m_nLocalZ = 0;
            ++m_nRegion;
        }
    }
    refill();
}

void MapStorageImpl<0>::ChunkIterator::refill()
{
    if (!valid())
    {
        m_record = RawChunkClient();
        m_raw = ChunkBuffer();
        return;
    }
    m_raw = MapStorageClient::readIteratedChunk(key(), [this] { return m_reader.readChunk(key().key()); }, m_record);
}

MapStorageImpl<0>::BlobIterator::BlobIterator(const MapFile<0>& file) : m_file(file), m_names(file.listBlobs())
{
    refill();
}

std::string_view MapStorageImpl<0>::BlobIterator::name() const
{
    const ZEPH::String& name = m_names[m_nIndex];
    return std::string_view(name.data(), name.size());
}

void MapStorageImpl<0>::BlobIterator::next()
{
    ++m_nIndex;
    refill();
}

void MapStorageImpl<0>::BlobIterator::refill()
{
    m_value = valid() ? m_file.readBlob(name()) : ChunkBuffer();
}

// MapStorageClient is the first base and so is built first; its lock exists by the time the second
// base hands it to the reader.
MapStorageClientImpl<0>::MapStorageClientImpl(const ZEPH::String& path, bool readOnly)
    : MapStorageClient(path, kRegionFiles, readOnly), MapStorageImpl<0>(path, backEndLock())
{
}

ChunkBuffer MapStorageClientImpl<0>::readBlob(std::string_view name)
{
    return m_file.readBlob(name);
}

std::unique_ptr<MapStorage::ChunkIterator> MapStorageClientImpl<0>::chunkIterator()
{
    return std::make_unique<MapStorageImpl<0>::ChunkIterator>(m_file, m_reader);
}

std::unique_ptr<MapStorage::BlobIterator> MapStorageClientImpl<0>::blobIterator()
{
    return std::make_unique<MapStorageImpl<0>::BlobIterator>(m_file);
}

ChunkBuffer MapStorageClientImpl<0>::fetchChunk(const ChunkPos& pos)
{
    return m_reader.readChunk(pos.key());
}

bool MapStorageClientImpl<0>::storeChanges(const ChangeBatch<RawChunkClient>& batch)
{
    // Region files are written into the map folder as it is; a new map's folder comes first,
    // or its first save would keep the blobs (which make their folders) and lose every chunk.
    if (!batch.chunks.empty())
        ZEPH::PathUtil::EnsureDir(m_file.getDirectory() + "/");
    MapFile<0>::WriteBatch target(m_file);
    convertBatch<kRegionFiles>(batch, target);
    if (m_file.writeChanges(target))
        return true;
    // Changes already written are not taken back here; the false result tells the caller that the
    // batch is incomplete.
    ZEPH_LOG_ERROR("MapStorage at %s saved only part of its changes", getPath().c_str());
    return false;
}
}
