/*
 * Reads and writes map chunks through a back end that derived classes supply, and keeps a weak
 * twin per position so that loaded records can share their parts. A read fetches and parses
 * without holding the lock across both, then takes it to share the result. Writes raise a counter
 * under that same lock, which is how a read notices that its bytes may be outdated and starts
 * over.
 */
#include "client/mapstorage/MapStorageClient.h"

#include "engine/log/Log.h"
#include "logic/chunk/ChunkSerializer.h"

namespace QUADRON
{
namespace
{
constexpr std::size_t kWeakRecordsInitialBuckets = 32;

void hashFnvBytesOf(std::uint32_t& hash, std::int32_t value)
{
    // Unsigned bits make the shifts well defined for negative coordinates: 1 feeds the bytes 1, 0,
    // 0, 0 and -1 feeds 255 four times.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
    {
        hash ^= (bits >> shift) & 0xFF;
        hash *= 16777619u;
    }
}
}

std::size_t MapStorageClient::ChunkPosHash::operator()(const ChunkPos& pos) const
{
    std::uint32_t hash = 2166136261u;
    hashFnvBytesOf(hash, pos.x);
    hashFnvBytesOf(hash, pos.z);
    return hash;
}

MapStorageClient::MapStorageClient(const ZEPH::String& path, std::int32_t kind, bool readOnly)
    : MapStorage(path, kind, readOnly), m_twinIndex(kWeakRecordsInitialBuckets)
{
    // dense_hash_map needs its empty key before the first insert, and neither marker may ever be
    // inserted as a real key.
    m_twinIndex.set_empty_key(kEmptyKey);
    m_twinIndex.set_deleted_key(kDeletedKey);
    m_twinIndex.max_load_factor(0.5f);
    m_twinIndex.min_load_factor(0.2f);
}

bool MapStorageClient::isReservedKey(const ChunkPos& pos)
{
    return pos == kEmptyKey || pos == kDeletedKey;
}

RawChunkClientWeak& MapStorageClient::twinOf(const ChunkPos& pos)
{
    // The index offered is the next free slot; a position already present keeps its old one. With
    // two twins held, a new position gets 2 and the emplace_back below creates m_twins[2], so both
    // containers must grow together.
    const auto [entry, added] = m_twinIndex.insert({pos, static_cast<std::uint32_t>(m_twins.size())});
    if (added)
        m_twins.emplace_back();
    return m_twins[entry->second];
}

void MapStorageClient::readChunk(const ChunkPos& pos, RawChunkClient& record)
{
    // A write between the fetch and the sharing starts the read over: the table must never
    // take parts of bytes that are no longer stored.
    const RawChunkClient given = record;
    for (;;)
    {
        const std::uint64_t writes = m_nChunkWrites.load(std::memory_order_acquire);
        parseRecord(fetchChunk(pos), record);
        std::lock_guard lock(m_mutex);
        // Relaxed order is enough here, as the counter changes only under the mutex now held.
        if (m_nChunkWrites.load(std::memory_order_relaxed) != writes)
        {
            // parseRecord leaves the record alone when there are no bytes, so without this reset a
            // chunk removed meanwhile would keep the outdated content.
            record = given;
            continue;
        }
        // The table cannot hold its two marker positions: such a chunk is read, never shared.
        if (!isReservedKey(pos))
            twinOf(pos).share(record);
        return;
    }
}

bool MapStorageClient::writeChanges(const ChangeBatch<RawChunkClient>& batch)
{
    if (isReadOnly())
    {
        ZEPH_LOG_ERROR("MapStorage::writeChanges is called on read only MapStorage");
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_nChunkWrites.fetch_add(1, std::memory_order_release);
    // The twins follow the records all the same: they are the map's content in memory.
    const bool stored = storeChanges(batch);
    for (const auto& blob : batch.blobs)
        if (blob.nameView() == kLightDataBlob)
            m_bLightDataCached = false;
    // A removed chunk's twin takes on an empty record, so later reads do not share parts of the
    // old content.
    static const RawChunkClient s_removed;
    for (const auto& entry : batch.chunks)
        if (!isReservedKey(entry.pos))
            twinOf(entry.pos).remember(entry.record.isEmpty() ? s_removed : entry.record);
    return stored;
}

void MapStorageClient::putRawChunk(const ChunkPos& pos, const ChunkBuffer& data)
{
    std::lock_guard lock(m_mutex);
    m_nChunkWrites.fetch_add(1, std::memory_order_release);
    storeRawChunk(pos, data);
}

void MapStorageClient::putRawBlob(std::string_view name, const ChunkBuffer& data)
{
    std::lock_guard lock(m_mutex);
    storeRawBlob(name, data);
    if (name == kLightDataBlob)
        m_bLightDataCached = false;
}

bool MapStorageClient::hasLightData()
{
    if (m_bLightDataCached)
        return m_bLightDataValue;
    ChunkBuffer blob = readBlob(kLightDataBlob);
    bool answer = false;
    if (blob.begin() != nullptr)
        answer = ChunkReader(blob).readU8() != 0;
    // Set only after the read succeeded: a throw above leaves the answer uncached, and a missing
    // blob is cached as false.
    m_bLightDataValue = answer;
    m_bLightDataCached = true;
    return answer;
}

void MapStorageClient::parseRecord(const ChunkBuffer& bytes, RawChunkClient& record)
{
    if (bytes.begin() == nullptr)
        return;
    ChunkBuffer cursor = bytes;
    ChunkReader reader(cursor);
    ChunkSerializer::readClientChunk(record, reader);
}

void MapStorageClient::logSkippedChunk(const ChunkPos& pos, const std::exception& error)
{
    ZEPH_LOG_ERROR("stored chunk at %d,%d is skipped: %s", pos.x, pos.z, error.what());
}

void MapStorageClient::serialiseInto(const RawChunkClient& record, ChunkOutputBuffer& buffer)
{
    // One buffer serves all chunks of a batch, so the previous chunk's bytes must go first.
    buffer.clear();
    ChunkSerializer::writeClientChunk(record, buffer);
}
}
