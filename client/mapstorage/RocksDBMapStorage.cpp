/*
 * Keeps a map in a RocksDB database where chunks and blobs share one key space, told apart by a
 * key's first byte. KeyIterator walks the keys of one such prefix; the chunk iterator adds
 * decoding on top, the blob iterator uses the entries as they are. Single reads and saves go
 * through m_file.
 */
#include "client/mapstorage/RocksDBMapStorage.h"

#include "engine/log/Log.h"
#include "logic/mapfile/RocksDBKeys.h"

#include <rocksdb/iterator.h>

namespace QUADRON
{
MapStorageImpl<1>::KeyIterator::KeyIterator(const MapFile<1>& file, char prefix)
    : m_iterator(file.newIterator()), m_prefix(prefix)
{
    // Seek stops at the first key not below the prefix, which may already lie past it, so
    // atPrefix() must confirm the place. In byte order, prefix b over a1, b1, c1 starts at b1 and
    // ends at c1.
    m_iterator->Seek(rocksdb::Slice(&m_prefix, 1));
}

// Defined here, where rocksdb::Iterator is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
MapStorageImpl<1>::KeyIterator::~KeyIterator() = default;

bool MapStorageImpl<1>::KeyIterator::atPrefix() const
{
    return m_iterator->Valid() && !m_iterator->key().empty() && m_iterator->key()[0] == m_prefix;
}

std::string_view MapStorageImpl<1>::KeyIterator::currentKey() const
{
    const rocksdb::Slice key = m_iterator->key();
    return std::string_view(key.data(), key.size());
}

ChunkBuffer MapStorageImpl<1>::KeyIterator::currentValue() const
{
    const rocksdb::Slice value = m_iterator->value();
    return ChunkBuffer(nullptr, reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
}

MapStorageImpl<1>::ChunkIterator::ChunkIterator(const MapFile<1>& file) : KeyIterator(file, RocksDBKeys::kChunkPrefix)
{
    settle();
}

void MapStorageImpl<1>::ChunkIterator::next()
{
    m_iterator->Next();
    settle();
}

void MapStorageImpl<1>::ChunkIterator::settle()
{
    // Cleared first, since the old raw data covers a value the iterator has left; past the last
    // chunk both stay empty.
    m_record = RawChunkClient();
    m_raw = ChunkBuffer();
    ChunkKey key = 0;
    while (atPrefix() && !RocksDBKeys::decodeChunkKey(currentKey(), key))
    {
        ZEPH_LOG_ERROR("skipped a key of %d bytes that is no chunk key", static_cast<int>(currentKey().size()));
        m_iterator->Next();
    }
    // The loop also ends when the prefix runs out, and then key holds no decoded chunk.
    if (!atPrefix())
        return;
    m_pos = ChunkPos::fromKey(key);
    m_raw = MapStorageClient::readIteratedChunk(m_pos, [this] { return currentValue(); }, m_record);
}

MapStorageImpl<1>::BlobIterator::BlobIterator(const MapFile<1>& file) : KeyIterator(file, RocksDBKeys::kBlobPrefix)
{
}

void MapStorageImpl<1>::BlobIterator::next()
{
    m_iterator->Next();
}

MapStorageClientImpl<1>::MapStorageClientImpl(const ZEPH::String& path, bool readOnly)
    : MapStorageClient(path, kKeyValueStore, readOnly), MapStorageImpl<1>(path, readOnly)
{
}

ChunkBuffer MapStorageClientImpl<1>::readBlob(std::string_view name)
{
    return m_file.readBlob(name);
}

std::unique_ptr<MapStorage::ChunkIterator> MapStorageClientImpl<1>::chunkIterator()
{
    return std::make_unique<MapStorageImpl<1>::ChunkIterator>(m_file);
}

std::unique_ptr<MapStorage::BlobIterator> MapStorageClientImpl<1>::blobIterator()
{
    return std::make_unique<MapStorageImpl<1>::BlobIterator>(m_file);
}

bool MapStorageClientImpl<1>::createCheckpoint(const ZEPH::String& destination)
{
    return m_file.createCheckpoint(destination);
}

ChunkBuffer MapStorageClientImpl<1>::fetchChunk(const ChunkPos& pos)
{
    std::lock_guard lock(backEndLock());
    return m_file.readChunk(pos.key());
}

// A failed write throws the store's error: the batch goes whole or not at all.
bool MapStorageClientImpl<1>::storeChanges(const ChangeBatch<RawChunkClient>& batch)
{
    MapFile<1>::WriteBatch target;
    convertBatch<kKeyValueStore>(batch, target);
    m_file.writeChanges(target);
    return true;
}
}
