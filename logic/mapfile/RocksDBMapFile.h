#pragma once

#include "engine/memory/String.h"
#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/ChunkKey.h"
#include "logic/mapfile/MapFile.h"

#include <rocksdb/write_batch.h>

#include <memory>
#include <string_view>
#include <vector>

namespace rocksdb
{
class DB;
class Iterator;
}

namespace QUADRON
{
// Storage kind 1: the map folder is a RocksDB database (keys in RocksDBKeys.h; values are chunk
// blobs as the client writes them, or blob bytes; RocksDB compresses its files with ZSTD). The
// caller serialises calls.
template <>
class MapFile<1>
{
public:
    class WriteBatch
    {
    public:
        void putChunk(ChunkKey key, const void* data, std::size_t length);
        void removeChunk(ChunkKey key);
        void putBlob(std::string_view name, const void* data, std::int32_t length);
        void deleteBlob(std::string_view name);

    private:
        friend class MapFile<1>;
        rocksdb::WriteBatch m_batch;
    };

    // Opens an existing database (never creates one). Throws MapError
    // "Failed to open DB: <path>:<status>".
    MapFile(const ZEPH::String& path, bool readOnly);
    ~MapFile();
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;

    // Empty when the key is not there; throws MapError "Failed to read DB: <path>:<status>".
    ChunkBuffer readChunk(ChunkKey key) const;
    ChunkBuffer readBlob(std::string_view name) const;
    // One atomic write; throws MapError "Failed to write DB: <path>:<status>" when the store
    // refuses it (as a read-only database does).
    void writeChanges(WriteBatch& batch);

    // The keys of the store in its order.
    std::vector<ChunkKey> listChunks() const;
    std::vector<ZEPH::String> listBlobs() const;
    // A store iterator with default read options, not yet positioned; it must not outlive the
    // file.
    std::unique_ptr<rocksdb::Iterator> newIterator() const;

    // An openable copy of the store as it is now, made by RocksDB (its files hard linked or
    // copied, its log flushed) in the directory destination, which must not exist. False, with
    // the store's reason logged, when it cannot be made.
    bool createCheckpoint(const ZEPH::String& destination) const;

private:
    ChunkBuffer read(const std::string& key) const;

    ZEPH::String m_strPath;
    // Shared with the buffers that pin values in the store's cache, which must go first.
    std::shared_ptr<rocksdb::DB> m_db;
};
}
