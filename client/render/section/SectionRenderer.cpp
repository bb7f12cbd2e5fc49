/*
 * Turns one 16 x 16 x 16 section of blocks into renderables and queues them for drawing. The build
 * is a state machine from -1 up to 6: each step checks its own state, does its work and moves on
 * through advance(), and a step that cannot finish leaves the state alone so that the next call
 * tries again. Quads gather in the building lists while addToRenderQueue reads only the live
 * lists; toCreateGpuBuf swaps the two. A dirty mark may land at any point, makes the running
 * step's advance() fail and sends the section back to the start of the chain.
 */
#include "client/render/section/SectionRenderer.h"

#include "client/block/BlockConfigManagerClient.h"
#include "client/blockrender/SectionDrawCounters.h"
#include "client/chunk/ChunkClient.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/block/SectionIds.h"
#include "client/render/block/SectionRegions.h"
#include "client/render/block/SectionSurvey.h"
#include "client/render/section/SectionCellReader.h"
#include "client/render/section/SectionRasterizeBuilder.h"
#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/debug/CPUTimer.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/WaterRenderable.h"
#include "engine/tessrasterize/TessRasterize.h"
#include "logic/world/Chunk.h"
#include "logic/world/MapInstance.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
constexpr std::int32_t kSectionSide = 16;
constexpr std::int32_t kWorldHeight = 256;
// Render passes from this value up are mask passes: tessellateBlock sends them to water
// renderables with the base subtracted, so pass 1003 becomes kind 3.
constexpr std::int32_t kOceanPassBase = 1000;
// The solid pass that takes the mask blocks while the ocean switch is off.
constexpr std::int32_t kMaskAsSolidPass = 6;
constexpr std::int32_t kFarOnlyPass = 1;

// Without a root the answer is false, so defaultTextureOf falls back to the block texture.
bool isAtlasMode()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->getRenderSettings().world().glesVersion == 2;
}

// The four-iterator std::equal also compares the lengths, so lists of different size never match.
// Colours must be exactly equal, as the renderable carries one colour list for all blocks merged
// into it.
template <typename Entry>
bool sameFrameColours(const Entry& entry, const std::vector<ZEPH::Color>& colours)
{
    return std::equal(entry.frameColors.begin(), entry.frameColors.end(), colours.begin(), colours.end(),
                      [](const ZEPH::Color& a, const ZEPH::Color& b) {
                          return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
                      });
}

void countDrawn(std::int64_t quads)
{
    if (quads <= 0)
        return;
    // The counter is an optional hook, so it is tested before the call.
    if (SectionDrawCounters::addBlockQuads)
        SectionDrawCounters::addBlockQuads(std::int32_t(quads));
}

// The emitted vertex k of a pure-colour quad is stored vertex kPureColourOrder[type][k].
constexpr int kPureColourOrder[6][4] = {{2, 1, 0, 3}, {2, 3, 0, 1}, {0, 1, 2, 3},
                                        {1, 0, 3, 2}, {2, 3, 0, 1}, {0, 3, 2, 1}};
}

ZEPH::Texture* SectionTextureAccess::defaultTextureOf(const BlockConfigClient& config)
{
    if (isAtlasMode())
        return config.textureAtlas != nullptr ? config.textureAtlas->getTexture() : nullptr;
    return config.blockTexture;
}

std::int32_t SectionTextureAccess::defaultLoad(BlockConfigClient& config)
{
    return config.loadAtlas();
}

// The state starts as StateReleased, so the first step that can run is toReleaseGpuBuf. The config
// manager is held by reference and has to outlive the renderer.
SectionRenderer::SectionRenderer(std::shared_ptr<MapInstance> map, BlockConfigManagerClient& configs,
                                 std::int32_t x, std::int32_t y, std::int32_t z)
    : m_pMap(std::move(map)), m_configs(configs), m_nX(x), m_nY(y), m_nZ(z),
      m_pOccluder(std::make_unique<ZEPH::TessRasterize>())
{
}

// The lists hold raw pointers, so clearing them alone would not give the renderables back; both
// sets go through the TessManager here.
SectionRenderer::~SectionRenderer()
{
    releaseBuildLists();
    releaseLiveLists();
    m_neighbours.clear();
    m_pendingConfigIds.clear();
}

// Succeeds only if the state is still the one the step started from. If markDirty replaced state 4
// by 7 while toBuildRasterize worked, the exchange 4 -> 5 fails, the state stays 7 and the step
// returns false.
bool SectionRenderer::advance(std::int32_t own, std::int32_t next)
{
    return m_state.compare_exchange_strong(own, next, std::memory_order_acq_rel);
}

void SectionRenderer::markDirty()
{
    // An unconditional exchange, whatever step is running. The live lists are left untouched, so
    // the old mesh can still be drawn; the half-built lists stay until toReleaseGpuBuf drops them.
    m_state.exchange(getFrustumFlags() != 0 ? StateDirtyVisible : StateReleased, std::memory_order_acq_rel);
    m_pendingConfigIds.clear();
}

// Start of each rebuild. Leftovers of an abandoned build must go before the state moves on, or the
// new quads would be appended to the old ones.
bool SectionRenderer::toReleaseGpuBuf()
{
    if (getBuildState() != StateReleased)
        return false;
    releaseBuildLists();
    return advance(StateReleased, StateReady);
}

bool SectionRenderer::toPrepareSection()
{
    if (getBuildState() != StateReady || !m_pMap)
        return false;
    // A missing chunk is no error: the cast yields null, the section counts as empty and the step
    // still advances.
    Chunk* chunk = m_pMap->getChunk(ChunkPos{m_nX, m_nZ});
    if (auto* client = dynamic_cast<ChunkClient*>(chunk))
        client->applyPendingLightUpdates();
    // The height test comes before the conversion to unsigned; only sections 0 to 15 lie inside
    // the world.
    m_bHasBlocks = chunk != nullptr && m_nY >= 0 && m_nY < kWorldHeight / kSectionSide &&
                   chunk->sectionHasData(std::uint32_t(m_nY));
    // The position of a section never changes, so the 27 entries are filled once and kept for
    // later builds.
    if (m_bHasBlocks && m_neighbours.size() < 27)
        fillNeighbours();
    return advance(StateReady, StatePrepared);
}

// Jumps from state 1 to 4, past the config, texture and tessellation steps. toBuildRasterize then
// does nothing but advance for such a section.
bool SectionRenderer::skipToOccluderStep()
{
    if (getBuildState() != StatePrepared || m_bHasBlocks)
        return false;
    return advance(StatePrepared, StateTessellated);
}

void SectionRenderer::fillNeighbours()
{
    // The key packs the offsets as base-3 digits, z highest: offset (1, 0, -1) gives 9 * 0 + 3 * 1
    // + 2 = 5, and the section itself is 13. collectOpaqueCubes indexes its owners with the same
    // formula, so the two must change together.
    for (std::int32_t dz = -1; dz <= 1; ++dz)
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
                m_neighbours[9 * (dz + 1) + 3 * (dy + 1) + (dx + 1)] = {m_nX + dx, m_nY + dy, m_nZ + dz};
}

// Scans the section plus a border of one cell and notes which configs still lack a texture. If a
// chunk is absent or a cell resolves to the default config, the state stays StatePrepared and the
// whole scan runs again on the next call. Ids found by an earlier scan do no harm, as the set
// drops duplicates.
bool SectionRenderer::toCollectBlockConfigs()
{
    if (getBuildState() != StatePrepared || !m_pMap)
        return false;
    SectionCellReader cells(*m_pMap, m_configs, m_nX, m_nZ);
    bool complete = true;
    if (m_bHasBlocks)
    {
        // The read lock covers every texture lookup of the scan.
        const auto atlases = TextureAtlasRegister::readLock();
        const BlockConfig* defaultConfig = m_configs.getDefaultConfig().get();
        forEachSectionRegion(1, [&](const SectionRegion& region) {
            const std::int32_t sectionY = m_nY + region.sy;
            // Regions above or below the world are skipped without clearing the complete flag;
            // otherwise the lowest and highest sections could never leave this step.
            if (sectionY < 0 || sectionY >= kWorldHeight / kSectionSide)
                return;
            const SectionIds section(*m_pMap, m_nX + region.sx, sectionY, m_nZ + region.sz);
            // A block without its chunk reads as the default: never drawn, never complete.
            if (!section.hasChunk())
            {
                complete = false;
                return;
            }
            for (int y = region.lo[1]; y < region.hi[1]; ++y)
                for (int x = region.lo[0]; x < region.hi[0]; ++x)
                    for (int z = region.lo[2]; z < region.hi[2]; ++z)
                    {
                        BlockConfigClient& config = cells.configOf(
                            section.at(region.inSection(0, x), region.inSection(1, y), region.inSection(2, z)));
                        // A block that is never drawn gets no texture: waiting for one would
                        // hold the section here for good.
                        if (&config == defaultConfig)
                            complete = false;
                        else if (config.renderable && SectionTextureAccess::textureOf(config) == nullptr)
                            m_pendingConfigIds.insert(std::uint32_t(config.id));
                    }
        });
    }
    return complete && advance(StatePrepared, StateConfigsCollected);
}

// Works through the pending ids over several calls. With ids 3, 5 and 9 pending and 5 already
// loaded, the first call loads 3, erases 5 and stops at 9; the next call loads 9, finds the set
// empty and advances.
bool SectionRenderer::toLoadBlockConfigTexture()
{
    if (getBuildState() != StateConfigsCollected)
        return false;
    if (ZEPH::CPUTimer::IsActive())
        ZEPH::CPUTimer::Begin("(RT)toLoadBlockConfigTexture");
    const BlockConfig* defaultConfig = m_configs.getDefaultConfig().get();
    std::int32_t loaded = 0;
    for (auto it = m_pendingConfigIds.begin(); it != m_pendingConfigIds.end();)
    {
        BlockConfigClient& config = m_configs.getClientConfig(std::int32_t(*it), false);
        // Another section may have loaded the texture since the scan, and the default config is
        // not waited for; both are dropped without using up the one load.
        if (&config == defaultConfig || SectionTextureAccess::textureOf(config) != nullptr)
        {
            it = m_pendingConfigIds.erase(it);
            continue;
        }
        // One texture load a section a frame.
        if (loaded > 0)
            break;
        // A result of zero or less keeps the id in the set, so the same load is tried again on the
        // next call and the section waits here until then.
        const std::int32_t result = SectionTextureAccess::load(config);
        if (result <= 0)
            break;
        loaded += result;
        it = m_pendingConfigIds.erase(it);
    }
    ZEPH::CPUTimer::End();
    return m_pendingConfigIds.empty() && advance(StateConfigsCollected, StateTexturesReady);
}

bool SectionRenderer::toUpdateBlockFaceAndLight()
{
    if (getBuildState() != StateTexturesReady)
        return false;
    // A build abandoned by a dirty mark may have left studs behind.
    m_studs.clear();
    // Cells are visited only when the survey says Mixed. For other results nothing is emitted, but
    // the step still advances.
    if (m_bHasBlocks && m_pMap && SectionSurvey::survey(*m_pMap, m_configs, m_nX, m_nY, m_nZ) == SectionSurvey::Mixed)
    {
        const auto atlases = TextureAtlasRegister::readLock();
        RenderBlock context(BlockConfigClient::fromConfig(*m_configs.getDefaultConfig()));
        SectionCellReader cells(*m_pMap, m_configs, m_nX, m_nZ);
        const RenderBlock::SectionScope section(context, *m_pMap, m_configs, m_nX, m_nY, m_nZ);
        for (std::int32_t x = 0; x < kSectionSide; ++x)
            for (std::int32_t y = 0; y < kSectionSide; ++y)
                for (std::int32_t z = 0; z < kSectionSide; ++z)
                {
                    // Each row packs 16 cells, with bit x for cell x; the shift binds tighter than
                    // the mask. Clear bits skip the costly preparation of the cell.
                    if ((section.drawableRow(y, z) >> x & 1) == 0)
                        continue;
                    // prepareCell is an argument, so it has run before the body starts, and
                    // tessellateBlock finds the face flags and kept quads of this very cell in the
                    // shared context. One context serves all cells and is overwritten by the next
                    // one.
                    tessellateBlock(context, section.prepareCell(x, y, z), cells, m_nX * kSectionSide + x,
                                    m_nY * kSectionSide + y, m_nZ * kSectionSide + z);
                }
    }
    return advance(StateTexturesReady, StateTessellated);
}

void SectionRenderer::tessellateBlock(RenderBlock& context, const BlockConfigClient& config,
                                      SectionCellReader& cells, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (!config.renderable)
        return;
    // The number of quads has to be known before any are written, because it decides which
    // renderable has enough room left. Blocks with face textures count their exposed faces; others
    // count all their config quads, and draw nothing when none were kept.
    std::uint32_t quads = 0;
    if (context.keptQuads.empty())
    {
        if (!config.usesFaceTextures)
            return;
        quads = RenderBlock::faceCount(context.faceFlags);
    }
    else
    {
        quads = config.usesFaceTextures ? RenderBlock::faceCount(context.faceFlags) : std::uint32_t(config.quads.size());
    }
    if (quads < 1)
        return;
    ZEPH::Texture* texture = SectionTextureAccess::textureOf(config);
    // A missing texture is only logged; tessellation goes on, and null is compared like any other
    // texture when a renderable is chosen.
    if (texture == nullptr)
    {
        Chunk* chunk = cells.chunkAt(x, z);
        ZEPH_LOG_ERROR("configId:%d name:%s atlas is null at blockPos:%d %d %d isMask:%d", config.id,
                       config.fullName.c_str(), x, y, z, chunk ? chunk->getBlockMask(packBlockPos(x, y, z)) : 0);
    }
    // Appends behind the quads already in the renderable: the buffer starts at the current count,
    // renderBlock raises it, and the new count is written back. Without the write-back the next
    // block would overwrite this one.
    const auto renderSolid = [&](std::int32_t pass) {
        ZEPH::TessRenderable* renderable = getTessRenderable(texture, pass, quads, config.frameColors);
        BlockQuadBuffer buffer{reinterpret_cast<BlockQuad*>(renderable->getQuads()), renderable->getCapacity(),
                               renderable->getCount()};
        RenderBlock::renderBlock(buffer, config, context);
        renderable->setCount(buffer.count);
    };
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // Without a root the ocean counts as switched on.
    const bool oceanOn = root == nullptr || root->getRenderSettings().switches().enableOceanBlock;
    if (config.renderPass < kOceanPassBase)
    {
        renderSolid(config.renderPass);
        // Studs are added for solid passes only. A block with face textures gets them only if its
        // top face is exposed; other blocks get them regardless of the flags.
        if (config.hasStud && (!config.usesFaceTextures || (context.faceFlags & RenderBlock::PosY) != 0))
            m_studs.addBlockStuds(x, y, z, config, ZEPH::Color{1.0f, 1.0f, 1.0f, 1.0f});
        return;
    }
    // With the ocean off the whole block goes once into a solid renderable, and its sub passes are
    // not drawn separately.
    if (!oceanOn)
    {
        renderSolid(kMaskAsSolidPass);
        return;
    }
    // Quads that belong to the sub passes, taken off the room asked for the main pass. With 10
    // quads and sub passes of 4 and 2, the main pass asks for 4. Blocks with face textures keep
    // this at 0 and ask for their full face count.
    std::uint32_t layerQuads = 0;
    if (config.renderable && !config.usesFaceTextures)
        for (const auto& [pass, count] : config.subRenderPassCounts)
            layerQuads += std::uint32_t(std::max(count, 0));
    const auto renderMask = [&](std::int32_t pass, std::uint32_t count) {
        ZEPH::WaterRenderable* renderable = getWaterRenderable(texture, pass - kOceanPassBase, count, config.frameColors);
        MaskQuadBuffer buffer{reinterpret_cast<MaskQuad*>(renderable->getQuads()), renderable->getCapacity(),
                              renderable->getCount()};
        RenderBlock::renderMaskBlock(&buffer, config, context, pass);
        renderable->setCount(buffer.count);
    };
    // The subtraction is unsigned, so the comparison keeps it from wrapping to a huge number when
    // the sub passes claim more quads than the block has. Negative sub pass counts are raised to 0
    // for the same reason.
    renderMask(config.renderPass, quads > layerQuads ? quads - layerQuads : 0);
    for (const auto& [pass, count] : config.subRenderPassCounts)
        renderMask(pass, std::uint32_t(std::max(count, 0)));
}

// Collects the opaque cubes, merges them into the occluder mesh and copies that mesh into
// pure-colour quads; each part reads the result of the one before. A null lookup keeps a section
// with blocks in this state until a later call brings one.
bool SectionRenderer::toBuildRasterize(const SectionRendererLookup* lookup)
{
    if (getBuildState() != StateTessellated)
        return false;
    if (m_bHasBlocks)
    {
        if (!collectOpaqueCubes(lookup))
            return false;
        SectionRasterizeBuilder builder(*m_pOccluder, m_nX, m_nY, m_nZ);
        for (const std::uint16_t index : m_opaqueCells)
            builder.setOpaqueAt(index);
        builder.build();
        buildPureColorMesh();
    }
    return advance(StateTessellated, StateBuilt);
}

// Works in two passes: first the block ids of the 20 x 20 x 20 grid are copied region by region,
// then every cell is classified. The border of two cells comes from the neighbouring sections,
// through the maps of their own renderers.
bool SectionRenderer::collectOpaqueCubes(const SectionRendererLookup* lookup)
{
    if (lookup == nullptr)
        return false;
    m_opaqueCells.clear();
    m_nOpaqueCubes = 0;
    // Which of -2..-1, 0..15, 16..17 a local coordinate falls in, as the neighbour offset.
    const auto sideOf = [](std::int32_t c) { return c < 0 ? -1 : c >= kSectionSide ? 1 : 0; };
    // The renderer owning each of the 27 regions, once; null where the cells are skipped.
    SectionRenderer* owners[27] = {};
    // A region whose renderer is absent or has no map keeps a null owner, and its cells stay 0,
    // which means not opaque.
    for (const auto& [key, position] : m_neighbours)
        if (key >= 0 && key < 27)
            if (SectionRenderer* owner = lookup->findRenderer(position[0], position[1], position[2]))
                owners[key] = owner->getMap() != nullptr ? owner : nullptr;
    constexpr int kLow = SectionRasterizeBuilder::GridMin;
    constexpr int kHigh = SectionRasterizeBuilder::GridMin + SectionRasterizeBuilder::GridSide;
    // The block ids of the grid, region by region from each owner's section; 0 where no
    // renderer owns the region or outside the world.
    std::array<std::uint32_t, SectionRasterizeBuilder::GridCells> ids{};
    forEachSectionRegion(-kLow, [&](const SectionRegion& region) {
        SectionRenderer* owner = owners[9 * (region.sz + 1) + 3 * (region.sy + 1) + (region.sx + 1)];
        if (owner == nullptr)
            return;
        const SectionIds section(*owner->getMap(), m_nX + region.sx, m_nY + region.sy, m_nZ + region.sz);
        for (int y = region.lo[1]; y < region.hi[1]; ++y)
            for (int x = region.lo[0]; x < region.hi[0]; ++x)
                for (int z = region.lo[2]; z < region.hi[2]; ++z)
                    ids[std::size_t(SectionRasterizeBuilder::gridIndex(x, y, z))] =
                        section.blockIdAt(region.inSection(0, x), region.inSection(1, y), region.inSection(2, z));
    });
    SectionCellReader ownCells(*m_pMap, m_configs, m_nX, m_nZ);
    for (std::int32_t y = kLow; y < kHigh; ++y)
        for (std::int32_t x = kLow; x < kHigh; ++x)
            for (std::int32_t z = kLow; z < kHigh; ++z)
            {
                const int index = SectionRasterizeBuilder::gridIndex(x, y, z);
                const std::uint32_t id = ids[std::size_t(index)];
                // Skipping 0 also protects the owner lookup below: a nonzero id can only have come
                // from a region with an owner, so that pointer is never null there.
                if (id == 0)
                    continue;
                const BlockConfigClient& config = ownCells.configOf(id);
                if (config.isOpaqueFullCube)
                {
                    // The loops run y, x, z: the indices come ascending.
                    m_opaqueCells.push_back(std::uint16_t(index));
                    if (x >= 0 && x <= kSectionSide && y >= 0 && y <= kSectionSide && z >= 0 && z <= kSectionSide)
                        ++m_nOpaqueCubes;
                }
                else if (config.id != 0)
                {
                    // The flag goes to the renderer that owns the cell, which may be a neighbour,
                    // so one section's build can mark others. The store is atomic for that reason.
                    owners[9 * (sideOf(z) + 1) + 3 * (sideOf(y) + 1) + (sideOf(x) + 1)]->m_mixed.store(
                        1, std::memory_order_relaxed);
                }
            }
    return true;
}

// Copies each occluder quad as 12 floats, four corners of x, y and z, into the first pure-colour
// renderable with a free slot, and creates a new one when all are full.
void SectionRenderer::buildPureColorMesh()
{
    const auto& vertices = m_pOccluder->getVertices();
    const auto& quads = m_pOccluder->getQuads();
    if (vertices.empty() || quads.empty())
        return;
    ZEPH::TessManager* manager = ZEPH::TessManager::Instance();
    const ZEPH::Vector3 origin = worldOrigin();
    for (const std::uint16_t first : quads)
    {
        // Each entry is the index of the first of four consecutive vertices; a quad that would
        // read past the end is left out.
        if (std::size_t(first) + 4 > vertices.size())
            continue;
        ZEPH::PureColorBlockRenderable* target = nullptr;
        for (ZEPH::PureColorBlockRenderable* candidate : m_buildingPureColors)
            if (candidate->getCount() < candidate->getCapacity())
            {
                target = candidate;
                break;
            }
        if (target == nullptr)
        {
            if (manager == nullptr)
                return;
            target = manager->createPureColorBlockRenderable();
            m_buildingPureColors.push_back(target);
        }
        const std::uint16_t slot = target->getCount();
        auto* out = reinterpret_cast<float*>(target->getBlocks() +
                                             std::size_t(slot) * ZEPH::PureColorBlockRenderable::BlockBytes);
        // The order table has six rows, so a larger face type is clamped to the last one.
        const std::uint8_t type = std::min<std::uint8_t>(vertices[first].faceType, 5);
        for (int k = 0; k < 4; ++k)
        {
            const auto& v = vertices[first + kPureColourOrder[type][k]];
            // Occluder vertices are relative to the section; the origin moves them into world
            // space.
            out[k * 3] = float(v.x) + origin.x;
            out[k * 3 + 1] = float(v.y) + origin.y;
            out[k * 3 + 2] = float(v.z) + origin.z;
        }
        target->setCount(slot + 1u);
    }
}

// Finishes the new renderables, swaps them live and destroys the old ones. The polygon split has
// to end before the swap, so that the live lists never hold an unfinished renderable. If a dirty
// mark makes the final advance() fail, the new mesh is already live and goes on being drawn until
// the next build replaces it.
bool SectionRenderer::toCreateGpuBuf()
{
    if (getBuildState() != StateBuilt)
        return false;
    if (ZEPH::CPUTimer::IsActive())
        ZEPH::CPUTimer::Begin("SectionRenderer::toCreateGpuBuf");
    for (SolidEntry& entry : m_buildingSolids)
        entry.renderable->endPolygonSplit();
    for (MaskEntry& entry : m_buildingMasks)
        entry.renderable->endPolygonSplit();
    m_buildingSolids.swap(m_liveSolids);
    m_buildingMasks.swap(m_liveMasks);
    m_buildingPureColors.swap(m_livePureColors);
    // The building lists now hold the previous live renderables.
    releaseBuildLists();
    m_studs.flush();
    ZEPH::CPUTimer::End();
    return advance(StateBuilt, StateDrawable);
}

bool SectionRenderer::toSkipGpuBuf()
{
    if (m_bHasBlocks || getBuildState() != StateBuilt)
        return false;
    return advance(StateBuilt, StateDrawable);
}

// Puts the section back to StateReleased, from where toReleaseGpuBuf starts the rebuild.
bool SectionRenderer::leaveDirtyVisible()
{
    return getBuildState() == StateDirtyVisible && advance(StateDirtyVisible, StateReleased);
}

ZEPH::Vector3 SectionRenderer::worldOrigin() const
{
    // Section (1, 4, -2) has its origin at block (16, 64, -32).
    return {float(m_nX * kSectionSide), float(m_nY * kSectionSide), float(m_nZ * kSectionSide)};
}

// Returns the first building renderable with the same texture, pass and frame colours and room for
// all the quads, so a block is not split. If one has 2 quads free and the block needs 4, the
// search goes on, yet a later block of 2 can still fill the gap. The pointer belongs to the
// building list and must not be destroyed by the caller.
ZEPH::TessRenderable* SectionRenderer::getTessRenderable(ZEPH::Texture* texture, std::int32_t renderPass,
                                                         std::uint32_t quads,
                                                         const std::vector<ZEPH::Color>& frameColors)
{
    ZEPH::TessRenderable* found = nullptr;
    for (SolidEntry& entry : m_buildingSolids)
    {
        ZEPH::TessRenderable* r = entry.renderable;
        if (r->getTexture() == texture && r->getKind() == renderPass &&
            std::uint32_t(r->getCapacity() - r->getCount()) >= quads && sameFrameColours(entry, frameColors))
        {
            found = r;
            break;
        }
    }
    if (found == nullptr)
    {
        found = ZEPH::TessManager::Instance()->createTessRenderable(texture, renderPass, 1);
        found->beginPolygon();
        found->setFrameColors(frameColors.data(), frameColors.size());
        // The entry keeps its own copy of the colours, which later searches compare against.
        m_buildingSolids.push_back({found, frameColors});
    }
    found->setOrigin(worldOrigin());
    return found;
}

// Same search as for solids, except that the texture plays no part: mask blocks with different
// textures can share a renderable. The pass given here already has the mask base subtracted.
ZEPH::WaterRenderable* SectionRenderer::getWaterRenderable(ZEPH::Texture* /*texture*/, std::int32_t renderPass,
                                                           std::uint32_t quads,
                                                           const std::vector<ZEPH::Color>& frameColors)
{
    ZEPH::WaterRenderable* found = nullptr;
    for (MaskEntry& entry : m_buildingMasks)
    {
        ZEPH::WaterRenderable* r = entry.renderable;
        if (r->getKind() == renderPass && std::uint32_t(r->getCapacity() - r->getCount()) >= quads &&
            sameFrameColours(entry, frameColors))
        {
            found = r;
            break;
        }
    }
    if (found == nullptr)
    {
        found = ZEPH::TessManager::Instance()->createWaterRenderable(renderPass, 1);
        found->beginPolygon();
        m_buildingMasks.push_back({found, frameColors});
    }
    found->setOrigin(worldOrigin());
    return found;
}

// The manager destroys the renderables before the lists are cleared, since the lists hold the
// pointers it needs. Without a manager the entries are simply dropped.
void SectionRenderer::destroyLists(std::vector<SolidEntry>& solids, std::vector<MaskEntry>& masks,
                                   std::vector<ZEPH::PureColorBlockRenderable*>& pureColors)
{
    if (ZEPH::TessManager* manager = ZEPH::TessManager::Instance())
    {
        for (SolidEntry& entry : solids)
            manager->destroyTessRenderable(entry.renderable);
        for (MaskEntry& entry : masks)
            manager->destroyWaterRenderable(entry.renderable);
        for (ZEPH::PureColorBlockRenderable* renderable : pureColors)
            manager->destroyPureColorBlockRenderable(renderable);
    }
    solids.clear();
    masks.clear();
    pureColors.clear();
}

void SectionRenderer::releaseBuildLists()
{
    destroyLists(m_buildingSolids, m_buildingMasks, m_buildingPureColors);
    m_opaqueCells.clear();
}

// After this the section draws nothing until toCreateGpuBuf swaps in a new mesh.
void SectionRenderer::releaseLiveLists()
{
    destroyLists(m_liveSolids, m_liveMasks, m_livePureColors);
    m_opaqueCells.clear();
}

void SectionRenderer::addToRenderQueue(const ZEPH::Vector3& viewer, float rangeInBlocks)
{
    if (m_liveSolids.empty() && m_liveMasks.empty() && m_livePureColors.empty())
        return;
    ZEPH::Root* root = ZEPH::Root::Instance();
    ZEPH::TessManager* manager = ZEPH::TessManager::Instance();
    if (root == nullptr || manager == nullptr)
        return;
    const ZEPH::Vector3 centre = worldOrigin() + ZEPH::Vector3{7.0f, 7.0f, 7.0f};
    const ZEPH::Vector3 offset = viewer - centre;
    const float d2 = offset.dot(offset);

    ZEPH::RenderSettings& settings = root->getRenderSettings();
    ZEPH::RenderSwitches& switches = settings.switches();
    std::int32_t lod = settings.getCurQualityLevel();
    // At quality 0 with real-time shadows the detail level is raised to 1, and the shared factor
    // drops for all sections, not just this one, until resetSharedLodFactor is called.
    if (lod == 0 && settings.shadow().getEnableRealtimeShadow() > 0.0f)
    {
        lod = 1;
        s_lodFactor = ShadowLodFactor;
    }
    // Distances are compared squared to avoid a root. With a range of 100 and a multiplier of 1,
    // the floor of 120 applies: beyond 120 blocks the level is -1, and with the factor 0.35 it
    // falls by one beyond about 71 blocks (0.35 * 14400 = 5040).
    const float range = std::max(rangeInBlocks, 120.0f) * switches.blockLodCullRenderRangeMulti;
    switches.block3FaceRenderRangeMulti = 0.01f;
    if (d2 > range * range)
        lod = -1;
    else if (d2 > s_lodFactor * range * range && lod > 0)
        lod -= 1;

    const std::uint8_t flags = getFrustumFlags();
    const bool inCamera = (flags & InCameraFrustum) != 0;
    const bool inShadow = (flags & InShadowFrustum) != 0;
    std::int64_t drawnQuads = 0;
    const float pureColourDistance = settings.getPureColorBlockDistance();
    // Far sections swap their solid renderables for the pure-colour quads, which go to the camera
    // only and cast no shadow. Mask renderables are queued at either distance.
    if (switches.enablePureColorBlock && d2 >= pureColourDistance * pureColourDistance)
    {
        if (inCamera)
            for (ZEPH::PureColorBlockRenderable* renderable : m_livePureColors)
            {
                manager->addPureColorBlockRenderable(renderable);
                drawnQuads += renderable->getCount();
            }
    }
    else
    {
        for (SolidEntry& entry : m_liveSolids)
        {
            ZEPH::TessRenderable* renderable = entry.renderable;
            if (renderable->getKind() == kFarOnlyPass)
                continue;
            if (inCamera)
            {
                renderable->setLodLevel(lod);
                manager->addTessRenderable(renderable);
                drawnQuads += renderable->getBufferQuads(renderable->getDrawBuffer());
            }
            // Tested apart from the camera flag: a section out of view can still throw a shadow
            // into it.
            if (inShadow)
                manager->addTessRenderableToDepthMap(renderable);
        }
    }
    for (MaskEntry& entry : m_liveMasks)
    {
        if (!inCamera)
            continue;
        entry.renderable->setLodLevel(lod);
        manager->addWaterRenderable(entry.renderable);
        drawnQuads += entry.renderable->getBufferQuads(entry.renderable->getDrawBuffer());
    }
    countDrawn(drawnQuads);
    m_studs.submit();
}

// Counts 128 bytes a quad over both buffers of the live solids, so 8192 quads give 1 MB. Mask and
// pure-colour renderables are not included.
float SectionRenderer::getGpuMemoryMB() const
{
    std::uint64_t quads = 0;
    for (const SolidEntry& entry : m_liveSolids)
        quads += std::uint64_t(entry.renderable->getBufferQuads(0)) + entry.renderable->getBufferQuads(1);
    return float(double(quads * 128) / double(1 << 20));
}

std::uint32_t SectionRenderer::getVertexCount() const
{
    std::uint32_t quads = 0;
    for (const SolidEntry& entry : m_liveSolids)
        quads += std::uint32_t(entry.renderable->getBufferQuads(0)) + entry.renderable->getBufferQuads(1);
    // Four vertices a quad, over both buffers of the live solids.
    return quads * 4;
}

// An estimate from element counts, not from allocated capacity: 4 bytes an entry, three for each
// neighbour, plus 16 bytes a frame colour and a fixed part. With the 27 neighbours and nothing
// else it gives 4 * 81 + 584 = 908 bytes.
float SectionRenderer::getCpuMemoryMB() const
{
    std::uint64_t bytes = 4 * (3 * m_neighbours.size() + m_opaqueCells.size() + m_pendingConfigIds.size() +
                               m_liveSolids.size()) +
                          584;
    for (const SolidEntry& entry : m_liveSolids)
        bytes += 16 * entry.frameColors.size();
    return float(double(bytes) / double(1 << 20));
}
}
