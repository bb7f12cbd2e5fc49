#pragma once

#include "client/mapstorage/MapStorageClient.h"
#include "client/mapstorage/MapStorageClientImpl.h"
#include "logic/mapfile/MemoryMapFile.h"

namespace QUADRON
{
template <>
class MapStorageImpl<2>
{
public:
    // The chunks in the map's own order, each decoded as a read decodes it: the record and the
    // raw data are the plain chunk, whether it is kept compressed or plain.
    class ChunkIterator : public MapStorage::ChunkIterator
    {
    public:
        explicit ChunkIterator(const MapFile<2>& file);

        ChunkPos key() const override { return ChunkPos::fromKey(m_node->first); }
        const RawChunkClient& value() const override { return m_record; }
        bool valid() const override { return m_node != m_end; }
        void next() override;
        ChunkBuffer rawData() const override { return m_raw; }

    private:
        void refill();

        MapFile<2>::Chunks::const_iterator m_node;
        MapFile<2>::Chunks::const_iterator m_end;
        ChunkBuffer m_raw;
        RawChunkClient m_record;
    };

    // The blobs in the map's own order; values point into the map until it changes.
    class BlobIterator : public MapStorage::BlobIterator
    {
    public:
        explicit BlobIterator(const MapFile<2>& file);

        std::string_view name() const override;
        ChunkBuffer value() const override;
        bool valid() const override { return m_node != m_end; }
        void next() override { ++m_node; }

    private:
        MapFile<2>::Blobs::const_iterator m_node;
        MapFile<2>::Blobs::const_iterator m_end;
    };

protected:
    explicit MapStorageImpl(const ZEPH::String& path) : m_file(path) {}

    MapFile<2> m_file;
};

template <>
class MapStorageClientImpl<2> : public MapStorageClient, public MapStorageImpl<2>
{
public:
    MapStorageClientImpl(const ZEPH::String& path, bool readOnly);

    ChunkBuffer readBlob(std::string_view name) override;
    std::unique_ptr<MapStorage::ChunkIterator> chunkIterator() override;
    std::unique_ptr<MapStorage::BlobIterator> blobIterator() override;

protected:
    ChunkBuffer fetchChunk(const ChunkPos& pos) override;
    bool storeChanges(const ChangeBatch<RawChunkClient>& batch) override;
    void storeRawChunk(const ChunkPos& pos, const ChunkBuffer& data) override;
    void storeRawBlob(std::string_view name, const ChunkBuffer& data) override;
};
}
