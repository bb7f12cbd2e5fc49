#pragma once

#include "client/mapstorage/MapStorageClient.h"
#include "client/mapstorage/MapStorageClientImpl.h"
#include "logic/mapfile/RegionMapFile.h"
#include "logic/mapfile/SharedRegionReader.h"

#include <mutex>
#include <vector>

namespace QUADRON
{
template <>
class MapStorageImpl<0>
{
public:
    // Every one of the 1024 slots of every region file, present or not, local x fastest; an
    // absent chunk comes out as an empty record and an empty raw buffer.
    class ChunkIterator : public MapStorage::ChunkIterator
    {
    public:
        ChunkIterator(const MapFile<0>& file, SharedRegionReader& reader);

        ChunkPos key() const override;
        const RawChunkClient& value() const override { return m_record; }
        bool valid() const override { return m_nRegion < m_regions.size(); }
        void next() override;
        ChunkBuffer rawData() const override { return m_raw; }

    private:
        void refill();

        SharedRegionReader& m_reader;
        std::vector<MapFile<0>::RegionPos> m_regions;
        std::size_t m_nRegion = 0;
        std::int32_t m_nLocalX = 0;
        std::int32_t m_nLocalZ = 0;
        ChunkBuffer m_raw;
        RawChunkClient m_record;
    };

    // The blob files below the map folder.
    class BlobIterator : public MapStorage::BlobIterator
    {
    public:
        explicit BlobIterator(const MapFile<0>& file);

        std::string_view name() const override;
        ChunkBuffer value() const override { return m_value; }
        bool valid() const override { return m_nIndex < m_names.size(); }
        void next() override;

    private:
        void refill();

        const MapFile<0>& m_file;
        std::vector<ZEPH::String> m_names;
        std::size_t m_nIndex = 0;
        ChunkBuffer m_value;
    };

protected:
    // The lock guards the file for every thread that reads or writes it.
    MapStorageImpl(const ZEPH::String& path, std::mutex& lock) : m_file(path), m_reader(m_file, lock) {}

    MapFile<0> m_file;
    SharedRegionReader m_reader;
};

// Every kind declares these same operations of MapStorageClient; what they do is its own (here:
// reads through the shared region reader, no raw puts).
template <>
class MapStorageClientImpl<0> : public MapStorageClient, public MapStorageImpl<0>
{
public:
    MapStorageClientImpl(const ZEPH::String& path, bool readOnly);

    ChunkBuffer readBlob(std::string_view name) override;
    std::unique_ptr<MapStorage::ChunkIterator> chunkIterator() override;
    std::unique_ptr<MapStorage::BlobIterator> blobIterator() override;

protected:
    ChunkBuffer fetchChunk(const ChunkPos& pos) override;
    bool storeChanges(const ChangeBatch<RawChunkClient>& batch) override;
    void storeRawChunk(const ChunkPos&, const ChunkBuffer&) override {}
    void storeRawBlob(std::string_view, const ChunkBuffer&) override {}
};
}
