#pragma once

#include "engine/memory/String.h"
#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/ChunkKey.h"
#include "logic/mapfile/AnvilRegion.h"
#include "logic/mapfile/ChunkCompression.h"
#include "logic/mapfile/MapFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace QUADRON
{
// Storage kind 0: a map directory of region files "r.<x>.<z>.mca" (format in Anvil.h) of 32x32
// chunk columns, and named blobs as plain files below it. Regions are loaded on first use and
// kept; chunk writes change the region in memory and writeChanges rewrites its file whole, as
// it does a blob file, through a durable replace (MapFileIO). No lock: the caller serialises calls.
template <>
class MapFile<0>
{
public:
    using RegionPos = std::pair<std::int32_t, std::int32_t>; // region x, region z

    class WriteBatch
    {
    public:
        explicit WriteBatch(MapFile<0>& file) : m_file(file) {}

        // Chunk changes go into the region in memory at once.
        void putChunk(ChunkKey key, const void* data, std::size_t length);
        void removeChunk(ChunkKey key);
        // Blob changes refer to the caller's name and data until the batch is written.
        void putBlob(std::string_view name, const void* data, std::int32_t length);
        void deleteBlob(std::string_view name);

        // A change was refused (logged); writeChanges then reports the failure.
        bool hasFailed() const { return m_bFailed; }

    private:
        friend class MapFile<0>;

        struct BlobChange
        {
            std::string_view name;
            const void* data; // null for a removal
            std::int32_t length;
        };

        MapFile<0>& m_file;
        std::set<RegionPos> m_regions;
        std::vector<BlobChange> m_blobChanges;
        bool m_bFailed = false;
    };

    explicit MapFile(const ZEPH::String& directory);

    // Throws MapInvalidFormat (logged with the region file and the position) for a record whose
    // stream is damaged; the other chunks of the region still read.
    ChunkBuffer readChunk(ChunkKey key);
    // readChunk in its two steps, so that callers sharing one file serialise only the first: the
    // chunk's stored record, its region loaded on first use (empty for none; it stays valid
    // until the region changes), then that record inflated, which touches no state of the file.
    const ChunkCompression::Bytes& storedChunk(ChunkKey key);
    ChunkBuffer inflateStored(ChunkKey key, const ChunkCompression::Bytes& stored) const;
    // A region's loading in steps too, so that callers sharing one file may read region files
    // outside their lock: whether the region is loaded, its file read (never null, as storedChunk
    // would load it; touches no state of the file), then that region handed to the file, which
    // keeps a region it already has.
    bool hasRegion(const RegionPos& region) const { return m_regions.contains(region); }
    std::unique_ptr<AnvilRegion> readRegion(const RegionPos& region) const { return loadAnvil(region); }
    void adoptRegion(const RegionPos& region, std::unique_ptr<AnvilRegion> loaded);
    ChunkBuffer readBlob(std::string_view name) const;
    // Saves every region the batch touched, then its blob changes in order. False when any
    // change was refused or any file could not be written; the others are written all the same.
    bool writeChanges(const WriteBatch& batch);

    // Regions in the directory (else in the game archives), parsed from their file names.
    std::vector<RegionPos> listRegions() const;
    // Blob names of every file below the directory (else in the game archives).
    std::vector<ZEPH::String> listBlobs() const;

    ZEPH::String regionPath(const RegionPos& region) const;
    const ZEPH::String& getDirectory() const { return m_strDirectory; }
    static RegionPos regionOf(ChunkKey key);

private:

    AnvilRegion& getRegion(const RegionPos& position);
    std::unique_ptr<AnvilRegion> loadAnvil(const RegionPos& position) const;
    bool saveAnvil(const RegionPos& position);
    bool keepCorruptFile(const RegionPos& position) const;
    bool updateSlot(ChunkKey key, const void* data, std::size_t length);
    bool writeBlobChange(const WriteBatch::BlobChange& change) const;
    ZEPH::String blobPath(std::string_view name) const;

    ZEPH::String m_strDirectory;
    std::map<RegionPos, std::unique_ptr<AnvilRegion>> m_regions;
};
}
