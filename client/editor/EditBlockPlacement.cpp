/*
 * Writes a box of block ids into a map cell by cell and gathers on the way what the client has to
 * refresh. apply builds one short-lived placement, sends the selected cells through
 * placeEditorBlock and relights only after the last of them is in. Section marks go out at once
 * during the loop, whereas the chunks to relight wait in a set that relightCollectedChunks works
 * off and empties. On a map that is no ChunkClientMap the blocks are still written, but no marks
 * and no relighting follow.
 */
#include "client/editor/EditBlockPlacement.h"

#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "client/chunk/SectionDirtyMarks.h"
#include "client/editor/EditChunkBuffer.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
constexpr std::int32_t kMaxHeight = 255;

// The shift rounds down, so x = -1 lies in section -1 and x = 16 in section 1; a division by 16
// would put -1 into section 0.
SectionCoord sectionOf(const BlockPos& pos) { return {pos.x >> 4, pos.y >> 4, pos.z >> 4}; }

// Positions wrap at the ends of the 32-bit range rather than overflow.
BlockPos offsetPos(const BlockPos& pos, std::int32_t dx, std::int32_t dy, std::int32_t dz)
{
    const auto add = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    return {add(pos.x, dx), add(pos.y, dy), add(pos.z, dz)};
}

}

EditBlockPlacement::EditBlockPlacement(MapInstance& map, std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ)
    : m_map(map)
{
    World* world = map.getWorld();
    m_pConfigs = world != nullptr ? world->getBlockConfigManager() : nullptr;
    m_pClientMap = dynamic_cast<ChunkClientMap*>(&map);
    m_pDirtyMarks = m_pClientMap != nullptr ? &m_pClientMap->getDirtyMarks() : nullptr;
    m_bKeepsLight = m_pClientMap != nullptr && !m_pClientMap->isMaxLightMode();
    const std::int64_t threshold =
        world != nullptr && world->checkEditor(2) ? kLargeBulkThreshold : kBulkThreshold;
    // The comparison is strict: 10 x 10 x 1 = 100 cells are not yet bulk, 101 are. The whole box
    // counts, including air cells that apply skips.
    m_bBulk = std::int64_t(sizeX) * std::int64_t(sizeY) * std::int64_t(sizeZ) > threshold;
}

bool EditBlockPlacement::placeEditorBlock(std::int32_t i, std::int32_t j, std::int32_t k, const BlockPos& origin,
                                          std::int32_t id)
{
    // Summed in 64 bits, so that an origin near the 32-bit limit cannot wrap into the range 0 to
    // 255 and pass. Only x and z are left to wrap in offsetPos.
    const std::int64_t y = std::int64_t(origin.y) + j;
    if (y < 0 || y > kMaxHeight)
        return false;
    const BlockPos pos = offsetPos(origin, i, j, k);
    if (!allowsEditorBuilding(static_cast<std::int32_t>(m_map.getBlockId(pos))) || !allowsEditorBuilding(id))
        return false;
    const bool changed = m_map.setBlockId(pos, static_cast<std::uint32_t>(id));
    // Every chunk with a changed block, wherever in the box the block lies.
    if (changed && m_bKeepsLight)
    {
        const ChunkPos chunk = chunkPosOf(pos);
        // z runs innermost in apply, so successive changes often share a chunk and the comparison
        // saves a set lookup. The empty test covers the first change, when m_lastChunk does not
        // yet hold a chunk that was inserted.
        if (m_chunks.empty() || !(chunk == m_lastChunk))
            m_chunks.insert({chunk.z, chunk.x});
        m_lastChunk = chunk;
    }
    // Runs even if the id stayed the same, so rewriting a cell with its own id still marks its
    // section.
    markSections(pos);
    return changed;
}

// A box repeats few ids: the answer for the last two asked is kept.
bool EditBlockPlacement::allowsEditorBuilding(std::int32_t id)
{
    for (const KnownId& known : m_knownIds)
        if (known.valid && known.id == id)
            return known.allowed;
    const std::shared_ptr<BlockConfig> config = m_pConfigs != nullptr ? m_pConfigs->getConfig(id, false) : nullptr;
    // An id without a config counts as allowed, and so does any id when there is no config
    // manager.
    const bool allowed = config == nullptr || config->enableEditorBuilding;
    m_knownIds[m_nNextKnown] = {true, id, allowed};
    // Flips between 0 and 1, so the entry stored earlier is the next one replaced.
    m_nNextKnown ^= 1;
    return allowed;
}

void EditBlockPlacement::markSections(const BlockPos& pos)
{
    if (m_pDirtyMarks == nullptr)
        return;
    const SectionCoord own = sectionOf(pos);
    // Cells of one section follow each other: the section is passed on once for them.
    if (!(m_bMarkedAny && own == m_lastMarked))
    {
        m_pDirtyMarks->markSectionDirty(own);
        if (m_bBulk)
            m_pDirtyMarks->markSectionBulkEdit(own);
        m_lastMarked = own;
        m_bMarkedAny = true;
    }
    if (!SectionDirtyMarks::onSectionBorder(pos))
        return;
    static constexpr std::int32_t kNeighbours[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0},
                                                      {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
    // A block at x = 15 is in section 0: the step to x = 16 marks section 1, the step to x = 14
    // stays inside and is passed over. Neighbours get the dirty mark only, not the bulk mark.
    for (const auto& offset : kNeighbours)
    {
        const SectionCoord section = sectionOf(offsetPos(pos, offset[0], offset[1], offset[2]));
        // Only a block on a section border reaches another section; none lies outside the heights.
        if (!(section == own) && section.y >= 0 && section.y <= kMaxHeight >> 4)
            m_pDirtyMarks->markSectionDirty(section);
    }
}

std::vector<ChunkPos> EditBlockPlacement::relightCollectedChunks()
{
    std::vector<ChunkPos> relit;
    for (const auto& [z, x] : m_chunks)
    {
        auto* chunk = dynamic_cast<ChunkClient*>(m_map.getChunk({x, z}));
        if (chunk == nullptr)
            continue;
        chunk->recalculateLight();
        relit.push_back({x, z});
    }
    m_chunks.clear();
    return relit;
}

std::vector<ChunkPos> EditBlockPlacement::apply(MapInstance& map, const EditChunkBuffer& buffer,
                                                const BlockPos& origin, bool clear)
{
    EditBlockPlacement placement(map, buffer.sizeX, buffer.sizeY, buffer.sizeZ);
    std::set<SectionCoord> cleared;
    const std::int32_t* ids = buffer.ids();
    for (std::int32_t i = 0; i < buffer.sizeX; ++i)
        for (std::int32_t j = 0; j < buffer.sizeY; ++j)
            for (std::int32_t k = 0; k < buffer.sizeZ; ++k)
            {
                const std::int32_t id = ids[buffer.indexOf(i, j, k)];
                if (id == 0 && buffer.includeAir == 0)
                    continue;
                // With clear, the buffer's ids serve only to select cells. The result is ignored,
                // so a cell that was refused still enters its section in the cleared set.
                placement.placeEditorBlock(i, j, k, origin, clear ? 0 : id);
                if (clear)
                    cleared.insert(sectionOf(offsetPos(origin, i, j, k)));
            }
    std::vector<ChunkPos> relit = placement.relightCollectedChunks();
    for (const SectionCoord& section : cleared)
    {
        // The cleared set is filled without a height check, so sections outside 0 to 15 have to be
        // dropped before they index visibility.
        if (section.y < 0 || section.y > kMaxHeight >> 4)
            continue;
        if (auto* chunk = dynamic_cast<ChunkClient*>(map.getChunk({section.x, section.z})))
            chunk->makeColumnDataUnique().visibility[section.y] |= ChunkClient::kVisibilityStale;
    }
    return relit;
}
}
