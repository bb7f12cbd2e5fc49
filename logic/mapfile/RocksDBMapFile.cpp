/*
 * Keeps a map's chunks and blobs in a RocksDB database. Changes gather in a WriteBatch and reach
 * the store in one synced write, while reads hand out buffers that point at the store's own memory
 * and hold a reference to the database. Listings walk the key range of a single prefix. Opening,
 * reading and writing report failure by throwing MapError, whereas a checkpoint logs it and
 * returns false.
 */
#include "logic/mapfile/RocksDBMapFile.h"

#include "logic/chunk/MapError.h"
#include "logic/mapfile/RocksDBKeys.h"
#include "logic/mapfile/RocksDBLogger.h"

#include "engine/log/Log.h"

#include <rocksdb/db.h>
#include <rocksdb/options.h>
#include <rocksdb/utilities/checkpoint.h>

#include <string>

namespace QUADRON
{
namespace
{
rocksdb::Options storeOptions()
{
    rocksdb::Options options;
    // With this off, opening a path without a database fails and the constructor throws, instead
    // of leaving a new empty map behind.
    options.create_if_missing = false;
    options.info_log = std::make_shared<RocksDBLogger>();
    options.info_log_level = rocksdb::InfoLogLevel::ERROR_LEVEL;
    options.max_file_opening_threads = 4;
    options.max_total_wal_size = 4 << 20;
    options.max_background_jobs = 1;
    options.max_manifest_file_size = 2 << 20;
    options.manifest_preallocation_size = 16 << 20;
    // A memtable is flushed to a file at about 4 MiB (4 << 20 is 4194304 bytes).
    options.write_buffer_size = 4 << 20;
    options.max_bytes_for_level_base = 10 << 20;
    options.compression = rocksdb::kZSTD;
    options.bottommost_compression = rocksdb::kZSTD;
    return options;
}

MapError storeError(const char* what, const ZEPH::String& path, const rocksdb::Status& status)
{
    return MapError(ZEPH::String(what) + path + ":" + status.ToString().c_str());
}

rocksdb::Slice sliceOf(const void* data, std::size_t length)
{
    return rocksdb::Slice(static_cast<const char*>(data), length);
}

// Calls visit with each key that starts with prefix, in the store's bytewise order.
template <typename Visit>
void forEachKey(rocksdb::DB& db, char prefix, Visit visit)
{
    std::unique_ptr<rocksdb::Iterator> iterator(db.NewIterator(rocksdb::ReadOptions()));
    // The one-byte prefix sorts before every longer key that begins with it, so Seek lands on the
    // first key of the range.
    for (iterator->Seek(rocksdb::Slice(&prefix, 1)); iterator->Valid(); iterator->Next())
    {
        const rocksdb::Slice key = iterator->key();
        // Keys are sorted, so the first one with another prefix ends the range: a walk over chunks
        // stops at the first blob key.
        if (key.empty() || key[0] != prefix)
            break;
        // The view points into the iterator's memory and holds only until Next, so visit must not
        // keep it.
        visit(std::string_view(key.data(), key.size()));
    }
}
}

// The batch copies key and value, so data need not outlive the call. Entries are applied in the
// order they were added: removing a chunk after putting it leaves it removed.
void MapFile<1>::WriteBatch::putChunk(ChunkKey key, const void* data, std::size_t length)
{
    m_batch.Put(RocksDBKeys::chunkKey(key), sliceOf(data, length));
}

void MapFile<1>::WriteBatch::removeChunk(ChunkKey key)
{
    m_batch.Delete(RocksDBKeys::chunkKey(key));
}

void MapFile<1>::WriteBatch::putBlob(std::string_view name, const void* data, std::int32_t length)
{
    // A negative length stores an empty value; converted directly, -1 would become an enormous
    // size_t.
    m_batch.Put(RocksDBKeys::blobKey(name), sliceOf(data, length < 0 ? 0 : std::size_t(length)));
}

void MapFile<1>::WriteBatch::deleteBlob(std::string_view name)
{
    m_batch.Delete(RocksDBKeys::blobKey(name));
}

MapFile<1>::MapFile(const ZEPH::String& path, bool readOnly) : m_strPath(path)
{
    const rocksdb::Options options = storeOptions();
    rocksdb::DB* db = nullptr;
    const std::string name(path.data(), path.size());
    const rocksdb::Status status =
        readOnly ? rocksdb::DB::OpenForReadOnly(options, name, &db) : rocksdb::DB::Open(options, name, &db);
    // The member takes ownership before the status is checked, so the throw below leaves no handle
    // to release by hand.
    m_db.reset(db);
    if (!status.ok())
        throw storeError("Failed to open DB: ", m_strPath, status);
}

MapFile<1>::~MapFile() = default;

ChunkBuffer MapFile<1>::read(const std::string& key) const
{
    // The value stays pinned where the store holds it instead of being copied out.
    struct PinnedValue
    {
        // Declared before value because members are destroyed in reverse order: the pin must be
        // released while the database is still open.
        std::shared_ptr<rocksdb::DB> db;
        rocksdb::PinnableSlice value;
    };
    auto pinned = std::make_shared<PinnedValue>();
    pinned->db = m_db;
    const rocksdb::Status status = m_db->Get(rocksdb::ReadOptions(), m_db->DefaultColumnFamily(), key, &pinned->value);
    // An absent key is an ordinary result, not an error, and gives a buffer without data.
    if (status.IsNotFound())
        return ChunkBuffer();
    if (!status.ok())
        throw storeError("Failed to read DB: ", m_strPath, status);
    // Address and size are taken out first, because pinned is moved from in the call below and the
    // order in which arguments are evaluated is not fixed.
    const auto* begin = reinterpret_cast<const std::uint8_t*>(pinned->value.data());
    const std::size_t size = pinned->value.size();
    return ChunkBuffer(std::move(pinned), begin, size);
}

ChunkBuffer MapFile<1>::readChunk(ChunkKey key) const
{
    return read(RocksDBKeys::chunkKey(key));
}

ChunkBuffer MapFile<1>::readBlob(std::string_view name) const
{
    return read(RocksDBKeys::blobKey(name));
}

void MapFile<1>::writeChanges(WriteBatch& batch)
{
    // A write is a save: it is on the disk before the call returns, not only in the OS cache.
    rocksdb::WriteOptions options;
    options.sync = true;
    const rocksdb::Status status = m_db->Write(options, &batch.m_batch);
    if (!status.ok())
        throw storeError("Failed to write DB: ", m_strPath, status);
}

// The order is not numeric, since coordinates are stored lowest byte first: x = 256 (00 01 00 00)
// comes before x = 1 (01 00 00 00), and x = -1 (FF FF FF FF) comes last.
std::vector<ChunkKey> MapFile<1>::listChunks() const
{
    std::vector<ChunkKey> chunks;
    forEachKey(*m_db, RocksDBKeys::kChunkPrefix, [&chunks](std::string_view key) {
        ChunkKey chunk;
        // A key that has the chunk prefix but is not 9 bytes long is passed over.
        if (RocksDBKeys::decodeChunkKey(key, chunk))
            chunks.push_back(chunk);
    });
    return chunks;
}

std::vector<ZEPH::String> MapFile<1>::listBlobs() const
{
    std::vector<ZEPH::String> blobs;
    forEachKey(*m_db, RocksDBKeys::kBlobPrefix,
               [&blobs](std::string_view key) { blobs.emplace_back(key.substr(1)); });
    return blobs;
}

std::unique_ptr<rocksdb::Iterator> MapFile<1>::newIterator() const
{
    return std::unique_ptr<rocksdb::Iterator>(m_db->NewIterator(rocksdb::ReadOptions()));
}

bool MapFile<1>::createCheckpoint(const ZEPH::String& destination) const
{
    rocksdb::Checkpoint* created = nullptr;
    rocksdb::Status status = rocksdb::Checkpoint::Create(m_db.get(), &created);
    // Owns the checkpoint object on every path; when Create fails it holds null, and the status
    // test keeps it from being used.
    std::unique_ptr<rocksdb::Checkpoint> checkpoint(created);
    if (status.ok())
        status = checkpoint->CreateCheckpoint(std::string(destination.data(), destination.size()));
    if (status.ok())
        return true;
    ZEPH_LOG_ERROR("Failed to checkpoint DB: %s to %s:%s", m_strPath.c_str(), destination.c_str(),
                   status.ToString().c_str());
    return false;
}
}
