#pragma once

#include "client/chunk/BlockLightTable.h"
#include "client/chunk/ChunkClientMap.h"
#include "client/chunk/SectionDirtyMarks.h"
#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "logic/world/MapInstance.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace QUADRON
{
class ChunkClient;
class SectionVisibilityCalculator;

// The client's map instance: its chunks come from the map storage as client chunks, and it
// tracks which chunks changed since the last save (block edits in the change registry, light
// and column arrays in its own registry) so that a save writes only those. It also holds the
// map's light settings and the boxes scripts mark for block rendering. Main thread, but for
// chunk creation and the registration of arrays.
class MapInstanceClient : public MapInstance, public ChunkClientMap
{
public:
    // The arrays a chunk made its own since the last save or reset, by array number.
    struct ChunkDataRegistry
    {
        static constexpr int kArrays = ChunkClientMap::kArrays;
        std::bitset<kArrays> changed;
        std::shared_ptr<const void> arrays[kArrays];
    };

    // Boxes equal by their six corner values, hashed by their text to one decimal, so boxes
    // that print alike share a bucket but stay apart.
    struct BlockRenderBoxHash
    {
        std::size_t operator()(const ZEPH::Box& box) const;
    };
    struct BlockRenderBoxEqual
    {
        bool operator()(const ZEPH::Box& a, const ZEPH::Box& b) const
        {
            return a.vMin == b.vMin && a.vMax == b.vMax;
        }
    };
    using BlockRenderBoxes = std::unordered_map<ZEPH::Box, ZEPH::Color, BlockRenderBoxHash, BlockRenderBoxEqual>;

    // bakeAndSave writes a batch after so many handled chunks.
    static constexpr std::int32_t kBakeSaveInterval = 100;
    // The memory copy of a disk map is named by the disk path followed by this.
    static constexpr const char* kMemoryMark = "#MEMORY#";

    MapInstanceClient(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage, bool exclusive,
                      std::int32_t cacheWindowSide);

    // Discards the tracked changes first. The grid scene and its terrain thread join the
    // overrides of the scene slots once the engine scene exists; until then the map makes none.
    void resetMap() override;
    void acceptChunkSections(const ChunkPos&, const ChunkSectionData&) override {}
    // Throws MapInvalidFormat for a stored chunk that does not parse.
    std::unique_ptr<Chunk> createChunk(const ChunkPos& pos) override;
    std::unique_ptr<Chunk> createEmptyChunk(const ChunkPos& pos) override;

    void registerArray(const ChunkPos& pos, int index, std::shared_ptr<const void> array) override;
    bool findRegisteredArray(const ChunkPos& pos, int index, std::shared_ptr<const void>& array) override;
    ChunkClient* getClientChunk(const ChunkPos& pos) override;
    // The client world's table; an empty one in a world of another kind.
    const BlockLightTable& getBlockLights() const override;
    // Kept until the section pipeline takes them.
    SectionDirtyRecorder& getDirtyMarks() override { return m_dirtyMarks; }

    // Writes every tracked chunk, and the light flag while the light setting changed. False
    // when the storage refused the write (read-only): the changes stay tracked.
    bool saveChanges();
    // Copies the storage to the path and continues in the copy, where the changes are saved.
    // Throws MapError when a storage exists at the path already, before anything changes.
    bool saveAsNewStorage(const ZEPH::String& path);
    // Light of every stored chunk to the maximum (maxLight), recalculated (when the setting
    // changed or force), or with its pending updates applied, saved as it goes.
    void bakeAndSave(bool maxLight, bool force);
    // Chunk coordinates, truncated toward zero; y is ignored. A coordinate whose blocks have no
    // int32 coordinates (NaN included) is logged and refused.
    void recalcChunkLight(const ZEPH::Vector3& chunk);
    void setSceneLoadLevel(std::int32_t level);
    void renderMapObjects();

    // Each asks the client to redraw its blocks when it changed something; the comparison is
    // with the value as given, before it is limited. A NaN scale is logged and refused.
    void setSkyLightScale(float scale);
    void setMinOpacityValue(std::int32_t value);
    void setMinSkyOpacityValue(std::int32_t value);
    void setMinBlockOpacityValue(std::int32_t value);
    bool isMaxLightMode() const override { return m_bMaxLightMode; }
    float getSkyLightScale() const override { return m_fSkyLightScale; }
    std::int32_t getMinSkyOpacity() const override { return m_nMinSkyOpacity; }
    std::int32_t getMinBlockOpacity() const override { return m_nMinBlockOpacity; }
    bool isLightSettingChanged() const { return m_bLightSettingChanged; }

    void setBlockRenderBox(const ZEPH::Vector3& min, const ZEPH::Vector3& max, const ZEPH::Color& color);
    void eraseBlockRenderBox(const ZEPH::Vector3& min, const ZEPH::Vector3& max);
    void clearBlockRenderBoxes() { m_blockRenderBoxes.clear(); }
    const BlockRenderBoxes& getBlockRenderBoxes() const { return m_blockRenderBoxes; }

    std::size_t getTrackedChunkCount() const { return m_chunkDataRegistry.size(); }

private:
    ChunkClient& clientChunk(const ChunkPos& pos);
    // Sections waiting for their visibility get it computed into the chunk's own column data.
    void refreshSectionVisibility(ChunkClient& chunk);
    void discardChanges();
    // The client redraws every block.
    static void refreshAllBlocks();
    // The client world's; null in a world of another kind.
    SectionVisibilityCalculator* visibilityCalculator() const;
    bool lightModeOfStorage() const;

    std::unordered_map<ChunkPos, ChunkDataRegistry, ChunkPosHash> m_chunkDataRegistry;
    bool m_bMaxLightMode = true;
    bool m_bLightSettingChanged = false;
    float m_fSkyLightScale = 1.0f;
    std::int32_t m_nMinSkyOpacity = 1;
    std::int32_t m_nMinBlockOpacity = 1;
    BlockRenderBoxes m_blockRenderBoxes;
    SectionDirtyRecorder m_dirtyMarks;
    std::mutex m_registryLock;
};
}
