#pragma once

#include "engine/memory/String.h"
#include "logic/voxel/streams/VoxelBlockSerializerInternal.h"
#include "logic/voxel/streams/VoxelStream.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
// The persistent store of a smooth terrain's voxel blocks: a meta file, chunk files of
// 16 x 16 x 16 blocks and the list of material ids in use, in the terrain's folder (the file
// layouts are described in VoxelStreamBlockFiles.cpp). In the editor it works on a scratch copy
// of that folder (the cache) and copies it back on save; in a game it reads the folder in place,
// or the game's packed resources when the game folder is missing. Block calls run on the
// streaming worker, the rest on the main thread while no block call is in flight. Every folder
// it deletes or replaces lies inside the game's "terrain/" folder or the resource cache.
class VoxelStreamBlockFiles : public VoxelStreamFile
{
public:
    using ChunkBlocks = std::map<ZEPH::Vector3i, std::vector<std::uint8_t>>;
    using ChunkMap = std::map<ZEPH::Vector3i, ChunkBlocks>;

    struct Meta
    {
        std::uint8_t version = 1;
        std::uint8_t lodCount = 1;
        std::uint8_t blockSizeExponent = 4;
        std::array<std::uint8_t, VoxelBuffer::MAX_CHANNELS> channelDepths{};
        bool metaLoaded = false;
        bool metaSaved = false;
    };

    // The answers of loadMeta besides those of check_record_header (3 to 5).
    enum MetaCode : std::int32_t
    {
        META_OK = 0,
        META_EMPTY = 1,
        META_MISSING = 2,
        META_OUT_OF_RANGE = 6,
    };

    // A stream for the terrain of the name (one trailing separator allowed), set up as the
    // terrain sets it up: null, with an error logged, for a name that is empty, "." or ".." or
    // holds a separator, since the name comes from the game's scripts and builds the folder
    // that clearing and saving delete.
    static ZEPH::Ref<VoxelStreamBlockFiles> createForTerrain(const ZEPH::String& terrainName, bool useCache,
                                                             const ZEPH::String& cachePath);
    static bool isAcceptedTerrainName(const ZEPH::String& terrainName);

    void emerge_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& originInVoxels, std::int32_t lod) override;
    void store_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& blockPosition, std::int32_t lod) override;
    std::uint32_t get_block_size_exponent() const override { return m_meta.blockSizeExponent; }
    std::uint32_t lod_count() const override { return 1; }

    // Set-up and save (main thread).
    void setUseCache(bool useCache) { m_bUseCache = useCache; }
    void setCachePath(const ZEPH::String& path);
    void setSaveDirectory(const ZEPH::String& subPath);
    void loadUsedMaterialSet();
    void saveUsedMaterialSet();
    void clearUsedMaterialSet();
    void saveAllChunks();
    void saveCache();
    bool clearCache();
    void clearStorage();
    void clearChunkCache() { m_chunks.clear(); }

    ZEPH::String getCachePath() const { return m_strCachePath; }
    ZEPH::String getSavePath() const { return m_strSavePath; }
    ZEPH::String getGamePath() const { return m_strGamePath; }
    const ZEPH::String& getDirectoryPath() const { return m_strDirectoryPath; }
    bool isUseCache() const { return m_bUseCache; }
    bool isUseZip() const { return m_bUseZip; }
    const Meta& getMeta() const { return m_meta; }
    const std::set<std::uint8_t>& getUsedMaterials() const { return m_usedMaterials; }

    // The whole storage file, from disk or from the packed game; null when it cannot be read.
    std::unique_ptr<ZEPH::DataStream> openStorageFile(const ZEPH::String& path) const;
    // The same file to read front to back: a file stream where openStorageFile reads the disk,
    // so a large file is not first copied whole into memory.
    std::unique_ptr<ZEPH::DataStream> openStorageFileStream(const ZEPH::String& path) const;
    // Whether the storage holds the file at all, readable or not: a terrain never saved has none.
    bool holdsStorageFile(const ZEPH::String& path) const;

    // The steps of emerge_block and of the conversion of single-block files.
    void loadBlockData(VoxelBuffer& buffer, const ZEPH::Vector3i& blockPosition);
    void loadChunkData(const ZEPH::Vector3i& chunkPosition);
    void saveChunkData(const ZEPH::Vector3i& chunkPosition);
    std::int32_t loadMeta();
    void convertBlockToTrunk();
    // Whether the process's one conversion has been taken, by the first unknown chunk of a
    // stream without chunks; a test that takes it gives it back.
    static bool isConversionTaken();
    static void setConversionTaken(bool taken);

    ZEPH::String chunkFilePath(const ZEPH::Vector3i& chunkPosition) const;
    ZEPH::String blockFilePath(const ZEPH::Vector3i& blockPosition) const;

protected:
    // Copies a folder's tree into another; the test seam of saveCache.
    virtual bool copyTree(const ZEPH::String& from, const ZEPH::String& to);

private:
    // The path as the packed game names its entry: relative to the game folder.
    ZEPH::String packedEntryPath(const ZEPH::String& path) const;
    // A storage file to load from; null, the first miss of the function in the process warned
    // about, when it cannot be read.
    std::unique_ptr<ZEPH::DataStream> openForLoading(const ZEPH::String& path, const char* function,
                                                     std::atomic<bool>& missLogged, std::int32_t missCode) const;
    // An empty file gives no stream to read: logged.
    static bool isEmptyLoad(ZEPH::DataStream& stream, const ZEPH::String& path, const char* function);
    bool writeMeta();
    void collectUsedMaterials(const VoxelBuffer& buffer);
    bool hasSize(const VoxelBuffer& buffer) const;
    // Whether a folder to delete or replace lies strictly inside the game's "terrain/" folder or
    // the resource cache, links resolved; an ERROR line when not.
    bool isConfinedFolder(const ZEPH::String& folder) const;
    static bool hasEntries(const ZEPH::String& folder);
    bool deleteFolder(const ZEPH::String& folder);
    bool swapInSavedTerrain(const ZEPH::String& copied);

    VoxelBlockSerializerInternal m_serializer;
    ZEPH::String m_strCachePath;
    ZEPH::String m_strSavePath;
    ZEPH::String m_strDirectoryPath;
    ZEPH::String m_strGamePath;
    bool m_bUseCache = true;
    bool m_bUseZip = false;
    Meta m_meta;
    ChunkMap m_chunks;
    std::set<std::uint8_t> m_usedMaterials;
};
}
