#pragma once

#include "logic/chunk/ChunkOutputBuffer.h"
#include "logic/chunk/RawChunkClient.h"
#include "logic/mapstorage/MapStorage.h"

#include <sparsehash/dense_hash_map>

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>

namespace QUADRON
{
// The client's map storage over one back end. Every chunk read or written goes through a table
// of weak twins of the records, so that two readers of a chunk that is still loaded somewhere
// share its section, light and column objects instead of holding two copies. A read-only
// storage reads and iterates but drops every write.
//
// Chunks are created on several threads at once (the map's own chunk creation and the
// asynchronous loader), so one lock covers the table and the back end's state; a read holds it
// only to find its stored bytes and to share the parsed record, and parses outside it.
// Iterators, raw puts and light-flag reads belong to the main thread.
class MapStorageClient : public MapStorage
{
public:
    // The 32-bit FNV-1a of the position's eight bytes, x first, each little-endian.
    struct ChunkPosHash
    {
        std::size_t operator()(const ChunkPos& pos) const;
    };

    // Reserved in the table; no real chunk lies there.
    static constexpr ChunkPos kEmptyKey{2147483647, 2147483647};
    static constexpr ChunkPos kDeletedKey{-2147483647 - 1, -2147483647 - 1};

    // The blob that says whether the map holds baked light: one byte, non-zero for yes.
    static constexpr const char* kLightDataBlob = "metadata/hasLightData";

    void readChunk(const ChunkPos& pos, RawChunkClient& record) override;
    bool writeChanges(const ChangeBatch<RawChunkClient>& batch) override;
    void putRawChunk(const ChunkPos& pos, const ChunkBuffer& data) override;
    void putRawBlob(std::string_view name, const ChunkBuffer& data) override;

    // Whether "metadata/hasLightData" holds a non-zero byte; read once, then cached until a
    // write through this storage changes the blob.
    // A blob of zero bytes throws MapInvalidFormat.
    bool hasLightData();

    // The record read from a chunk's stored bytes; bytes without data leave it as it is.
    static void parseRecord(const ChunkBuffer& bytes, RawChunkClient& record);

    // The chunk at pos that a chunk iterator arrives at: fetch() gives its stored bytes, which are
    // returned and parsed into the record, which starts empty. A chunk whose bytes do not read
    // is logged and comes out as an absent one does, an empty record over empty bytes, so that a
    // walk (a bake, a copy) goes on past it.
    template <typename Fetch>
    static ChunkBuffer readIteratedChunk(const ChunkPos& pos, Fetch&& fetch, RawChunkClient& record);

protected:
    MapStorageClient(const ZEPH::String& path, std::int32_t kind, bool readOnly);

    // The position's stored bytes, empty when none; bytes the caller may keep after a write.
    // Called without the lock: the back end holds backEndLock() around what other threads'
    // reads and writes touch.
    virtual ChunkBuffer fetchChunk(const ChunkPos& pos) = 0;
    // False when a change did not reach the back end (logged).
    virtual bool storeChanges(const ChangeBatch<RawChunkClient>& batch) = 0;
    // Only a memory back end keeps raw bytes.
    virtual void storeRawChunk(const ChunkPos& pos, const ChunkBuffer& data) = 0;
    virtual void storeRawBlob(std::string_view name, const ChunkBuffer& data) = 0;

    // Held around every back-end access that may meet another thread's read.
    std::mutex& backEndLock() { return m_mutex; }

    // Fills a back end's write batch from a change batch: chunks serialised one at a time into
    // the kind's shared write buffer (1 MiB, kept for the run), removals and blob entries as
    // they are. WriteBatch is the back end's batch type.
    template <int Kind, typename WriteBatch>
    static void convertBatch(const ChangeBatch<RawChunkClient>& batch, WriteBatch& target);

private:
    static void logSkippedChunk(const ChunkPos& pos, const std::exception& error);
    static void serialiseInto(const RawChunkClient& record, ChunkOutputBuffer& buffer);
    template <int Kind>
    static ChunkOutputBuffer& sharedWriteBuffer();

    static bool isReservedKey(const ChunkPos& pos);
    RawChunkClientWeak& twinOf(const ChunkPos& pos);

    // Positions index the twins, which live apart: the index stays small enough to be found in
    // the cache, and a twin's lines can all be asked for at once. A position is never dropped.
    google::dense_hash_map<ChunkPos, std::uint32_t, ChunkPosHash> m_twinIndex;
    std::deque<RawChunkClientWeak> m_twins;
    bool m_bLightDataValue = false;
    bool m_bLightDataCached = false;
    // Counts the writes of stored chunks; changed only under the lock.
    std::atomic<std::uint64_t> m_nChunkWrites{0};
    std::mutex m_mutex;
};

template <typename Fetch>
ChunkBuffer MapStorageClient::readIteratedChunk(const ChunkPos& pos, Fetch&& fetch, RawChunkClient& record)
{
    record = RawChunkClient();
    try
    {
        ChunkBuffer bytes = fetch();
        if (!bytes.empty())
            parseRecord(bytes, record);
        return bytes;
    }
    catch (const std::exception& error)
    {
        logSkippedChunk(pos, error);
        record = RawChunkClient();
        return ChunkBuffer();
    }
}

template <int Kind>
ChunkOutputBuffer& MapStorageClient::sharedWriteBuffer()
{
    static ChunkOutputBuffer s_buffer(std::size_t(1) << 20);
    return s_buffer;
}

template <int Kind, typename WriteBatch>
void MapStorageClient::convertBatch(const ChangeBatch<RawChunkClient>& batch, WriteBatch& target)
{
    // Saves run on the main thread; the lock keeps two storages of one kind from sharing the
    // buffer should that ever change.
    static std::mutex s_bufferMutex;
    std::lock_guard lock(s_bufferMutex);
    ChunkOutputBuffer& buffer = sharedWriteBuffer<Kind>();
    for (const auto& entry : batch.chunks)
    {
        if (entry.record.isEmpty())
        {
            target.removeChunk(entry.pos.key());
            continue;
        }
        serialiseInto(entry.record, buffer);
        target.putChunk(entry.pos.key(), buffer.data(), buffer.size());
    }
    for (const auto& blob : batch.blobs)
    {
        if (blob.data)
            target.putBlob(blob.nameView(), blob.data, static_cast<std::int32_t>(blob.dataLength));
        else
            target.deleteBlob(blob.nameView());
    }
}
}
