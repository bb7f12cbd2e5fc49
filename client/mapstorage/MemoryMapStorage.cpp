/*
 * Keeps a map's chunks and blobs in memory and offers them through the MapStorageClient
 * operations. Reads and writes go to the one MapFile<2>, m_file; changes are first converted into
 * its own batch type. The iterators walk its containers directly, so they must not outlive the
 * storage, and the chunk iterator decodes an entry each time it moves.
 */
#include "client/mapstorage/MemoryMapStorage.h"

namespace QUADRON
{
MapStorageImpl<2>::ChunkIterator::ChunkIterator(const MapFile<2>& file)
    : m_node(file.chunks().begin()), m_end(file.chunks().end())
{
    refill();
}

void MapStorageImpl<2>::ChunkIterator::next()
{
    ++m_node;
    refill();
}

void MapStorageImpl<2>::ChunkIterator::refill()
{
    // An end iterator has no entry to decode, so the record and the raw data are emptied instead.
    if (!valid())
    {
        m_record = RawChunkClient();
        m_raw = ChunkBuffer();
        return;
    }
    m_raw = MapStorageClient::readIteratedChunk(key(), [this] { return MapFile<2>::decodeEntry(m_node->second); },
                                                m_record);
}

MapStorageImpl<2>::BlobIterator::BlobIterator(const MapFile<2>& file)
    : m_node(file.blobs().begin()), m_end(file.blobs().end())
{
}

std::string_view MapStorageImpl<2>::BlobIterator::name() const
{
    return std::string_view(m_node->first.data(), m_node->first.size());
}

ChunkBuffer MapStorageImpl<2>::BlobIterator::value() const
{
    // Bound by reference: a copy would die with this call and leave the buffer pointing at freed
    // bytes.
    const ZEPH::String& bytes = m_node->second;
    return ChunkBuffer(nullptr, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

MapStorageClientImpl<2>::MapStorageClientImpl(const ZEPH::String& path, bool readOnly)
    : MapStorageClient(path, kMemory, readOnly), MapStorageImpl<2>(path)
{
}

ChunkBuffer MapStorageClientImpl<2>::readBlob(std::string_view name)
{
    return m_file.readBlob(name);
}

std::unique_ptr<MapStorage::ChunkIterator> MapStorageClientImpl<2>::chunkIterator()
{
    return std::make_unique<MapStorageImpl<2>::ChunkIterator>(m_file);
}

std::unique_ptr<MapStorage::BlobIterator> MapStorageClientImpl<2>::blobIterator()
{
    return std::make_unique<MapStorageImpl<2>::BlobIterator>(m_file);
}

ChunkBuffer MapStorageClientImpl<2>::fetchChunk(const ChunkPos& pos)
{
    std::lock_guard lock(backEndLock());
    return m_file.readChunk(pos.key());
}

bool MapStorageClientImpl<2>::storeChanges(const ChangeBatch<RawChunkClient>& batch)
{
    MapFile<2>::WriteBatch target;
    convertBatch<kMemory>(batch, target);
    m_file.writeChanges(target);
    return true;
}

void MapStorageClientImpl<2>::storeRawChunk(const ChunkPos& pos, const ChunkBuffer& data)
{
    // This kind alone passes raw puts on; for region files and the key-value store the call does
    // nothing.
    m_file.putRawChunk(pos.key(), data);
}

void MapStorageClientImpl<2>::storeRawBlob(std::string_view name, const ChunkBuffer& data)
{
    m_file.putRawBlob(name, data);
}
}
