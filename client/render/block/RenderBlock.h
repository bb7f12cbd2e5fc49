#pragma once

#include "client/block/BlockConfigClient.h"
#include "client/render/block/BlockVertex.h"
#include "client/render/block/CornerSums.h"
#include "client/render/block/CubeCornerCodes.h"
#include "client/render/block/CubeFaceNormals.h"
#include "engine/math/Vector4.h"
#include "logic/mapstorage/BlockPos.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace QUADRON
{
class AtlasSprite;
class BlockConfigManager;
class BlockConfigMemo;
class ChunkClientMap;
class ChunkNeighbourhood;
class CubeFaceTemplates;
class LitCornerTables;
class MapInstance;
class SectionCells;
class SectionDrawnCells;
struct CellWindow;
struct SceneLightSource;
struct ConfigSource;

// The tessellation context of one block: what the preparation reads from the world (position,
// visible cube faces or the quads that survive culling with their corner overrides, the light
// of the cell and the smoothed light of the 24 face corners, for a cube those of its drawn
// faces only) and what the writers turn into block quads. One user at a time; a section build reuses one context for all its blocks.
class RenderBlock
{
public:
    using QuadConfig = BlockRenderConfig::QuadConfig;

    enum FaceFlag : std::uint32_t
    {
        PosX = 1,
        NegX = 2,
        PosY = 4,
        NegY = 8,
        PosZ = 16,
        NegZ = 32,
        AllFaces = 63,
    };
    // The number of faces set in the flags. A table, not std::popcount: without the POPCNT
    // instruction that is a library call, and every drawn cube asks.
    static std::uint32_t faceCount(std::uint32_t flags)
    {
        constexpr auto kCounts = [] {
            std::array<std::uint8_t, AllFaces + 1> counts{};
            for (std::uint32_t faces = 0; faces <= AllFaces; ++faces)
                counts[faces] = std::uint8_t(std::popcount(faces));
            return counts;
        }();
        return kCounts[flags & AllFaces];
    }
    // Corner light slots of the faces: entry = slot * 4 + corner.
    enum CornerSlot : int
    {
        SlotPosY,
        SlotNegY,
        SlotPosX,
        SlotNegX,
        SlotPosZ,
        SlotNegZ,
    };

    struct CornerLight
    {
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float s = 1.0f;
    };
    using CornerLightTable = std::array<CornerLight, 24>;

    explicit RenderBlock(const BlockConfigClient& config);
    ~RenderBlock();
    RenderBlock(const RenderBlock&) = delete;
    RenderBlock& operator=(const RenderBlock&) = delete;

    // A section build: the section and a one-block border are read from the chunks once, and
    // until the scope ends prepareSectionBlock reads the blocks of that section from the copy
    // instead of through the map, and their configurations (not loading resources) from a memo
    // of the manager's. Neither the map, the configurations nor the atlases may change meanwhile
    // (a section build holds the atlases' read lock).
    class SectionScope
    {
    public:
        // Section coordinates: chunk x and z, section y 0..15.
        SectionScope(RenderBlock& context, MapInstance& map, BlockConfigManager& configs, std::int32_t sectionX,
                     std::int32_t sectionY, std::int32_t sectionZ);
        ~SectionScope();
        SectionScope(const SectionScope&) = delete;
        SectionScope& operator=(const SectionScope&) = delete;

        // The configuration of a block (the mask's when set) from the build's memo: for one of
        // the section's own blocks from the copy, as prepareSectionBlock reads it, else
        // through the map.
        const BlockConfigClient& configAt(const BlockPos& pos) const;
        // Bit x (0..15) set for each cell of the section's row (y, z), 0..15 each, that may
        // draw something; a cell without its bit draws nothing, and the build need not prepare it.
        std::uint16_t drawableRow(int y, int z) const;
        // prepareSectionBlock of one of the section's own cells (x, y, z 0..15 within the
        // section) for the scope's map and configurations without loading resources, answering
        // the cell's configuration as configAt does: the cell is looked up once for both.
        const BlockConfigClient& prepareCell(int x, int y, int z) const;

    private:
        RenderBlock& m_context;
        MapInstance& m_map;
        BlockConfigManager& m_configs;
    };

    // Preparation from the world.
    static void prepareSectionBlock(RenderBlock& context, const BlockPos& pos, MapInstance& map,
                                    BlockConfigManager& configs, bool loadResources);
    // Position and, for a plain cube, the visible faces; no light and no quad culling.
    static void prepareWidgetBlock(RenderBlock& context, const BlockPos& pos, MapInstance& map,
                                   BlockConfigManager& configs, bool loadResources);
    // The corner light table and the block's colour, scales and the map's light settings.
    // Without a neighbourhood one is built around the position.
    static void gatherLight(RenderBlock& context, const ChunkNeighbourhood* neighbourhood, const BlockPos& pos,
                            MapInstance& map, const BlockConfigClient& config, bool fullLight);
    // The samples smoothCorner averages, summed, and whether there are four of them (else three).
    struct CornerSum
    {
        int sum;
        bool four;
    };
    static CornerSum smoothCornerSum(int a, int b, int c, int d)
    {
        const auto clamped = [](int value, int centre) {
            return value < centre - 14 ? centre - 14 : value > centre + 14 ? centre + 14 : value;
        };
        const int bc = clamped(b, a);
        const int cc = clamped(c, a);
        // A neighbour far darker or brighter than the front cell is a wall: the diagonal
        // behind it must not leak through. Selects, not branches: light edges alternate.
        const bool besideB = bc == b;
        const bool besideC = cc == c;
        const int diagonal = besideB ? clamped(d, b) : besideC ? clamped(d, c) : 0;
        return {a + bc + cc + diagonal, besideB || besideC};
    }
    static float smoothCorner(int a, int b, int c, int d)
    {
        const CornerSum corner = smoothCornerSum(a, b, c, d);
        return corner.four ? float(corner.sum) * 0.25f : float(corner.sum) * 0.33333334f;
    }
    // The floats the light gathering gives a corner of the slot (entry / 4) with these sums.
    static CornerLight cornerLightOf(const CornerSums& sums, int slot);
    // Whether the face of block C toward neighbour N is drawn.
    static bool isFaceVisible(const BlockConfigClient& block, const BlockConfigClient& neighbour);
    // False when quad index of C is covered whole by an opposite quad of N; partial covers
    // move the covered corners of the quad into the context's overrides.
    static bool cullAdjacentQuad(RenderBlock& context, const QuadConfig& quad, std::size_t index,
                                 const BlockConfigClient& neighbour);

    // Writers. A block goes whole into the buffer or not at all.
    static void renderBlock(BlockQuadBuffer& buffer, const BlockConfigClient& config, RenderBlock& context);
    // The quads written; the caller sized the array (6 for a cube, the quad count otherwise).
    static std::size_t renderBlockTo(BlockQuad* quads, const BlockConfigClient& config, RenderBlock& context);
    // The kept quads in order, up to a quad whose sprite is missing; the number written.
    static std::size_t RenderConfigurableBlock(BlockQuad* quads, const BlockConfigClient& config,
                                               RenderBlock& context);
    static void renderMaskBlock(MaskQuadBuffer* buffer, const BlockConfigClient& config, RenderBlock& context,
                                std::int32_t subRenderPass);

    // Cube face index 0 -Y, 1 +Y, 2 -Z, 3 +Z, 4 -X, 5 +X: the block's atlas, the global
    // register, then the register's "debug.png"; null when even that is missing.
    static const AtlasSprite* getFaceSprite(const BlockConfigClient& config, int faceIndex);
    static void computeQuadNormal(BlockQuad& quad, ZEPH::BlockVertexLayout layout);
    static void applySceneLight(BlockQuad& quad, const RenderBlock& context, ZEPH::BlockVertexLayout layout);

    std::uint32_t faceFlags = AllFaces;
    std::vector<const QuadConfig*> keptQuads;
    // Entry quad index * 4 + corner, in block units relative to the block; w 1 when set.
    std::vector<ZEPH::Vector4> cornerOverrides;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float colourMultiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    CornerLight cellLight;
    float skyFactor = 1.0f;
    // Made on first use by the light gathering, then kept and refilled; a cube prepared in a
    // section build leaves it as it was (its writer needs only the sums).
    std::unique_ptr<CornerLightTable> cornerLights;
    // Not owned; every face and quad takes its uv rectangle from it (atlas layout).
    const AtlasSprite* spriteOverride = nullptr;
    // From 0: every face and quad takes this texture-array layer (texture-array layout).
    std::int32_t layerOverride = -1;
    bool reflectSkyBox = false;
    bool noLightData = true;
    float colorScale = 1.0f;
    float emissionScale = 1.0f;

private:
    // What a block's light reads besides its cells: the map's light settings (no light data, or
    // the sky scale) and the render switch that reads every cell at full sky light.
    struct LightSettings
    {
        bool noLightData;
        float skyFactor;
        bool maxSkyLight;
    };
    static LightSettings lightSettingsOf(const ChunkClientMap* lightMap);
    // Colour, scales and the light settings.
    static void takeBlockValues(RenderBlock& context, const LightSettings& light, const BlockConfigClient& config);
    // Only the corner slots in the mask (bit 1 << slot) are written; fullSky reads every cell at
    // full sky light; sumsOnly leaves cornerLights as it was and keeps the sums alone.
    static void gatherCornerLight(RenderBlock& context, const CellWindow& cells, bool fullSky, std::uint32_t slots,
                                  bool sumsOnly);
    // block: the configuration of the window's centre; knownFaces: a cube's drawn faces where
    // the section's rows tell them. Inline, defined where its two callers are.
    static inline void prepareFromCells(RenderBlock& context, const CellWindow& cells, const BlockConfigClient& block,
                                        const LightSettings& light, const BlockPos& pos, MapInstance& map,
                                        const ConfigSource& configs, std::optional<std::uint32_t> knownFaces);
    // A section cell's preparation from the open scope's copy; memo null where it does not serve.
    // Inline, defined where its two callers are.
    static inline void prepareFromSection(RenderBlock& context, const BlockPos& pos, MapInstance& map,
                                   const ConfigSource& configs, const BlockConfigClient& block);
    // The open scope's, else the engine's now.
    SceneLightSource sceneLightSource() const;
    // Every quad of the configuration kept, no override set.
    void resetQuads(const BlockConfigClient& config);
    const CornerLightTable& corners() const;
    static void commitQuads(std::uint16_t& count, std::uint16_t (&companions)[2], std::size_t added);

    // Kept between section builds; read only while a section scope is open.
    std::unique_ptr<SectionCells> m_sectionCells;
    std::unique_ptr<BlockConfigMemo> m_configMemo;
    std::unique_ptr<SectionDrawnCells> m_drawnCells;
    std::unique_ptr<LitCornerTables> m_litCorners;
    std::unique_ptr<CubeFaceTemplates> m_faceTemplates;
    // Read when the scope opened.
    std::unique_ptr<SceneLightSource> m_sectionSceneLight;
    // Read when the scope opened, as its copy was scaled: the same for the whole build.
    LightSettings m_sectionLight{};
    CubeFaceNormals m_cubeNormals{};
    CubeCornerCodes m_cornerCodes;
    // The integer sums behind cornerLights, entry for entry.
    std::array<CornerSums, 24> m_cornerSums{};
    // The last gathering kept the sums alone: cornerLights is not this block's.
    bool m_bSumsOnly = false;
    bool m_bSectionOpen = false;
};
}
