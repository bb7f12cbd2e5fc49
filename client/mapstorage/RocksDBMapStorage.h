#pragma once

#include "client/mapstorage/MapStorageClient.h"
#include "client/mapstorage/MapStorageClientImpl.h"
#include "logic/mapfile/RocksDBMapFile.h"

#include <memory>

namespace rocksdb
{
class Iterator;
}

namespace QUADRON
{
template <>
class MapStorageImpl<1>
{
public:
    // The store's keys that begin with one prefix byte, in the store's order. Buffers over the
    // current value stay valid until the next move.
    class KeyIterator
    {
    protected:
        KeyIterator(const MapFile<1>& file, char prefix);
        ~KeyIterator();

        bool atPrefix() const;
        std::string_view currentKey() const;
        ChunkBuffer currentValue() const;

        std::unique_ptr<rocksdb::Iterator> m_iterator;
        char m_prefix;
    };

    class ChunkIterator : public MapStorage::ChunkIterator, private KeyIterator
    {
    public:
        explicit ChunkIterator(const MapFile<1>& file);

        ChunkPos key() const override { return m_pos; }
        const RawChunkClient& value() const override { return m_record; }
        bool valid() const override { return atPrefix(); }
        void next() override;
        // Empty for a chunk that did not read, as its record is.
        ChunkBuffer rawData() const override { return m_raw; }

    private:
        // Passes keys that are no chunk keys, then reads the chunk it stops at.
        void settle();

        ChunkPos m_pos;
        // Over the current value's bytes, as currentValue() gives them.
        ChunkBuffer m_raw;
        RawChunkClient m_record;
    };

    class BlobIterator : public MapStorage::BlobIterator, private KeyIterator
    {
    public:
        explicit BlobIterator(const MapFile<1>& file);

        std::string_view name() const override { return currentKey().substr(1); }
        ChunkBuffer value() const override { return currentValue(); }
        bool valid() const override { return atPrefix(); }
        void next() override;
    };

protected:
    MapStorageImpl(const ZEPH::String& path, bool readOnly) : m_file(path, readOnly) {}

    MapFile<1> m_file;
};

template <>
class MapStorageClientImpl<1> : public MapStorageClient, public MapStorageImpl<1>
{
public:
    // Throws MapError "Failed to open DB: ..." when the database does not open.
    MapStorageClientImpl(const ZEPH::String& path, bool readOnly);

    ChunkBuffer readBlob(std::string_view name) override;
    std::unique_ptr<MapStorage::ChunkIterator> chunkIterator() override;
    std::unique_ptr<MapStorage::BlobIterator> blobIterator() override;
    bool createCheckpoint(const ZEPH::String& destination) override;

protected:
    ChunkBuffer fetchChunk(const ChunkPos& pos) override;
    bool storeChanges(const ChangeBatch<RawChunkClient>& batch) override;
    void storeRawChunk(const ChunkPos&, const ChunkBuffer&) override {}
    void storeRawBlob(std::string_view, const ChunkBuffer&) override {}
};
}
