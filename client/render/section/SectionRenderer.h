#pragma once

#include "client/render/section/SectionStuds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ZEPH
{
class PureColorBlockRenderable;
class TessRasterize;
class TessRenderable;
class Texture;
class WaterRenderable;
}

namespace QUADRON
{
class BlockConfigClient;
class BlockConfigManagerClient;
class MapInstance;
class RenderBlock;
class SectionCellReader;
class SectionRenderer;

// What a section build asks of the grid of section renderers around it.
class SectionRendererLookup
{
public:
    virtual ~SectionRendererLookup() = default;
    // Null outside the grid's kept window or for a slot without a renderer.
    virtual SectionRenderer* findRenderer(std::int32_t x, std::int32_t y, std::int32_t z) const = 0;
};

// How a build reaches a block's texture. The defaults read and load the block atlas (OpenGL ES
// 2) or the texture array; tests replace them.
struct SectionTextureAccess
{
    static ZEPH::Texture* defaultTextureOf(const BlockConfigClient& config);
    static std::int32_t defaultLoad(BlockConfigClient& config);

    static inline ZEPH::Texture* (*textureOf)(const BlockConfigClient& config) = &defaultTextureOf;
    static inline std::int32_t (*load)(BlockConfigClient& config) = &defaultLoad;
};

// Everything needed to draw one 16 x 16 x 16 section: quad arrays being built on the
// tessellation thread, GPU-backed renderables being drawn, the studs and the occluder mesh.
// A build runs as a chain of steps, each owning one build state; the renderer keeps drawing
// its live lists until a complete new mesh has been uploaded and swapped in.
class SectionRenderer : public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>
{
public:
    enum BuildState : std::int32_t
    {
        StateReleased = -1,
        StateReady = 0,
        StatePrepared = 1,
        StateConfigsCollected = 2,
        StateTexturesReady = 3,
        StateTessellated = 4,
        StateBuilt = 5,
        StateDrawable = 6,
        StateDirtyVisible = 7,
    };
    enum FrustumFlag : std::uint8_t
    {
        InCameraFrustum = 1,
        InShadowFrustum = 2,
    };
    static constexpr std::uint16_t RenderableQuads = 2048;
    static constexpr float FirstLodFactor = 0.35f;
    static constexpr float ShadowLodFactor = 0.15f;

    struct SolidEntry
    {
        ZEPH::TessRenderable* renderable;
        std::vector<ZEPH::Color> frameColors;
    };
    struct MaskEntry
    {
        ZEPH::WaterRenderable* renderable;
        std::vector<ZEPH::Color> frameColors;
    };

    SectionRenderer(std::shared_ptr<MapInstance> map, BlockConfigManagerClient& configs, std::int32_t x,
                    std::int32_t y, std::int32_t z);
    ~SectionRenderer();
    SectionRenderer(const SectionRenderer&) = delete;
    SectionRenderer& operator=(const SectionRenderer&) = delete;

    // 7 while the section is in a frustum (it is drawn once more), else -1.
    void markDirty();

    // The steps. Each runs only in its own state and moves on with one compare-and-exchange,
    // so a dirty mark landing while a step works is never overwritten.
    bool toReleaseGpuBuf();
    bool toPrepareSection();
    // A prepared section without blocks goes straight to the occluder step.
    bool skipToOccluderStep();
    bool toCollectBlockConfigs();
    bool toLoadBlockConfigTexture();
    bool toUpdateBlockFaceAndLight();
    bool toBuildRasterize(const SectionRendererLookup* lookup);
    bool toCreateGpuBuf();
    bool toSkipGpuBuf();
    // After a dirty visible section was submitted one last time.
    bool leaveDirtyVisible();

    void addToRenderQueue(const ZEPH::Vector3& viewer, float rangeInBlocks);

    bool collectOpaqueCubes(const SectionRendererLookup* lookup);
    void buildPureColorMesh();

    ZEPH::TessRenderable* getTessRenderable(ZEPH::Texture* texture, std::int32_t renderPass, std::uint32_t quads,
                                            const std::vector<ZEPH::Color>& frameColors);
    ZEPH::WaterRenderable* getWaterRenderable(ZEPH::Texture* texture, std::int32_t renderPass, std::uint32_t quads,
                                              const std::vector<ZEPH::Color>& frameColors);
    void releaseBuildLists();
    void releaseLiveLists();

    float getGpuMemoryMB() const;
    std::uint32_t getVertexCount() const;
    float getCpuMemoryMB() const;

    std::int32_t getBuildState() const { return m_state.load(std::memory_order_acquire); }
    // For the scheduler and tests: the state as a step of another part left it.
    void setBuildState(std::int32_t state) { m_state.store(state, std::memory_order_release); }
    std::int32_t getSectionX() const { return m_nX; }
    std::int32_t getSectionY() const { return m_nY; }
    std::int32_t getSectionZ() const { return m_nZ; }
    std::uint8_t getFrustumFlags() const { return m_frustumFlags.load(std::memory_order_relaxed); }
    void setFrustumFlags(std::uint8_t flags) { m_frustumFlags.store(flags, std::memory_order_relaxed); }
    bool hasBlocks() const { return m_bHasBlocks; }
    bool isMixed() const { return m_mixed.load(std::memory_order_relaxed) != 0; }
    std::uint32_t getOpaqueCubeCount() const { return m_nOpaqueCubes; }
    const ZEPH::TessRasterize* getOccluderMesh() const { return m_pOccluder.get(); }
    const std::set<std::uint32_t>& getPendingConfigIds() const { return m_pendingConfigIds; }
    const std::map<std::int32_t, std::array<std::int32_t, 3>>& getNeighbours() const { return m_neighbours; }
    // Grid indices of the opaque full cubes around the section, ascending.
    const std::vector<std::uint16_t>& getOpaqueCells() const { return m_opaqueCells; }
    const std::vector<SolidEntry>& getBuildingSolids() const { return m_buildingSolids; }
    const std::vector<SolidEntry>& getLiveSolids() const { return m_liveSolids; }
    const std::vector<MaskEntry>& getBuildingMasks() const { return m_buildingMasks; }
    const std::vector<MaskEntry>& getLiveMasks() const { return m_liveMasks; }
    const std::vector<ZEPH::PureColorBlockRenderable*>& getBuildingPureColors() const { return m_buildingPureColors; }
    const std::vector<ZEPH::PureColorBlockRenderable*>& getLivePureColors() const { return m_livePureColors; }
    const SectionStuds& getStuds() const { return m_studs; }
    MapInstance* getMap() const { return m_pMap.get(); }

    // The LOD factor all sections share; it drops for good once real-time shadows run at
    // quality 0.
    static float getSharedLodFactor() { return s_lodFactor; }
    static void resetSharedLodFactor() { s_lodFactor = FirstLodFactor; }

private:
    // State own -> next, unless something else changed it meanwhile.
    bool advance(std::int32_t own, std::int32_t next);
    void fillNeighbours();
    // The block at x, y, z, prepared in the context, into the renderables.
    void tessellateBlock(RenderBlock& context, const BlockConfigClient& config, SectionCellReader& cells,
                         std::int32_t x, std::int32_t y, std::int32_t z);
    void destroyLists(std::vector<SolidEntry>& solids, std::vector<MaskEntry>& masks,
                      std::vector<ZEPH::PureColorBlockRenderable*>& pureColors);
    ZEPH::Vector3 worldOrigin() const;

    static inline float s_lodFactor = FirstLodFactor;

    std::shared_ptr<MapInstance> m_pMap;
    BlockConfigManagerClient& m_configs;
    std::int32_t m_nX;
    std::int32_t m_nY;
    std::int32_t m_nZ;
    std::atomic<std::int32_t> m_state{StateReleased};
    std::vector<SolidEntry> m_buildingSolids;
    std::vector<SolidEntry> m_liveSolids;
    std::vector<MaskEntry> m_buildingMasks;
    std::vector<MaskEntry> m_liveMasks;
    std::vector<ZEPH::PureColorBlockRenderable*> m_buildingPureColors;
    std::vector<ZEPH::PureColorBlockRenderable*> m_livePureColors;
    SectionStuds m_studs;
    std::set<std::uint32_t> m_pendingConfigIds;
    std::map<std::int32_t, std::array<std::int32_t, 3>> m_neighbours;
    std::vector<std::uint16_t> m_opaqueCells;
    std::uint32_t m_nOpaqueCubes = 0;
    bool m_bHasBlocks = false;
    std::atomic<std::uint8_t> m_mixed{0};
    std::unique_ptr<ZEPH::TessRasterize> m_pOccluder;
    std::atomic<std::uint8_t> m_frustumFlags{0};
};
}
