/*
 * Turns block edits in a chunk into height, visibility and light work, and answers light reads. An
 * edit adjusts the column height, queues an update record and marks sections dirty at once; the
 * light follows later, when applyUpdateRecords replays the queue through LightCalculator. Arrays
 * sit in slots that may share them with other holders, so the column record is written through
 * makeUnique. Until initialise finds a client map, light properties read as zero and no section is
 * marked.
 */
#include "client/chunk/ChunkClient.h"

#include "client/chunk/BlockLightTable.h"
#include "client/chunk/LightCalculator.h"
#include "client/chunk/SectionDirtyMarks.h"
#include "logic/world/MapInstance.h"

#include <vector>

namespace QUADRON
{
namespace
{
// A free function because it runs while the base class is still being constructed, before any
// member of ChunkClient exists.
ChunkSectionData sectionsOfClientRecord(const RawChunkClient& record)
{
    ChunkSectionData sections;
    for (std::size_t i = 0; i < sections.size(); ++i)
        sections[i] = record.sections[i];
    return sections;
}

// The type is not checked and must be 0 to 3; the order of the groups has to match LightType.
const std::shared_ptr<SectionLightData>* recordLightGroup(const RawChunkClient& record, int type)
{
    const std::shared_ptr<SectionLightData>* groups[ChunkClient::kLightTypes] = {
        record.skyLight, record.blockLight1, record.blockLight2, record.blockLight3};
    return groups[type];
}

std::shared_ptr<SectionLightData>* recordLightGroup(RawChunkClient& record, int type)
{
    std::shared_ptr<SectionLightData>* groups[ChunkClient::kLightTypes] = {record.skyLight, record.blockLight1,
                                                                          record.blockLight2, record.blockLight3};
    return groups[type];
}

// The registry keeps its arrays untyped and the cast is unchecked, so Data must match the array
// number: ChunkClientData for kColumnArray, SectionLightData for the light numbers. The result
// shares ownership with the registry.
template <class Data>
std::shared_ptr<Data> registeredAs(const std::shared_ptr<const void>& array)
{
    return std::static_pointer_cast<Data>(std::const_pointer_cast<void>(array));
}

constexpr int kNeighbourChunks[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {1, 1}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}};
// WEST, EAST, DOWN, UP, NORTH, SOUTH: the order in which neighbour sections are marked.
constexpr int kMarkOffsets[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
}

// The map is still null here, so the slots are bound without one; initialise binds them again once
// it is known.
ChunkClient::ChunkClient(const ChunkPos& position, const RawChunkClient& record)
    : Chunk(position, sectionsOfClientRecord(record))
{
    bindSlots();
    for (int type = 0; type < kLightTypes; ++type)
    {
        const std::shared_ptr<SectionLightData>* group = recordLightGroup(record, type);
        for (int s = 0; s < 16; ++s)
            m_lightSlots[type][s].assign(group[s]);
    }
    // The column record is dereferenced without a null check everywhere else, so the slot must
    // hold one from the start.
    m_columnSlot.assign(record.clientData ? record.clientData : makeChunkPart<ChunkClientData>());
}

ChunkClient::~ChunkClient() = default;

// Light arrays are numbered type * 16 + section, so channel G (2) of section 5 is array 37.
// initialise looks arrays up by the same numbers; both must change together.
void ChunkClient::bindSlots()
{
    for (int type = 0; type < kLightTypes; ++type)
        for (int s = 0; s < 16; ++s)
            m_lightSlots[type][s].bind(m_pClientMap, getPosition(), type * 16 + s,
                                       static_cast<std::uint8_t>(defaultLight(type)));
    m_columnSlot.bind(m_pClientMap, getPosition(), ChunkClientMap::kColumnArray);
}

void ChunkClient::initialise(World* world, MapInstance* map)
{
    Chunk::initialise(world, map);
    // Stays null when the map is not a client map; the marks pointer is then null too, and the
    // later methods test for that.
    m_pClientMap = dynamic_cast<ChunkClientMap*>(map);
    m_pDirtyMarks = m_pClientMap != nullptr ? &m_pClientMap->getDirtyMarks() : nullptr;
    bindSlots();
    if (m_pClientMap == nullptr)
        return;
    std::shared_ptr<const void> array;
    // An empty column array is refused, as the column slot must hold a record. The light lookup
    // below accepts an empty one, because a section at default light needs no array.
    if (m_pClientMap->findRegisteredArray(getPosition(), ChunkClientMap::kColumnArray, array) && array)
        m_columnSlot.adoptRegistered(registeredAs<ChunkClientData>(array));
    for (int type = 0; type < kLightTypes; ++type)
        for (int s = 0; s < 16; ++s)
            if (m_pClientMap->findRegisteredArray(getPosition(), type * 16 + s, array))
                m_lightSlots[type][s].adoptRegistered(registeredAs<SectionLightData>(array));
}

bool ChunkClient::loadSections(const ChunkSectionData& sections)
{
    // Keeps updateColumnHeight from queueing records during the load, which could otherwise add
    // one for each of the 65536 blocks.
    m_bFilling = true;
    bool withoutEmitters = true;
    for (int s = 0; s < 16; ++s)
    {
        const SectionData* data = sections[static_cast<std::size_t>(s)].get();
        for (int i = 0; i < SectionData::kBlocks; ++i)
        {
            // The cell index holds y, z and x in four bits each: cell 291 of section 2 is x 3, z
            // 2, y 33.
            const PackedBlockPos pos = packBlockPos(i & 15, s * 16 + (i >> 8), (i >> 4) & 15);
            if (data == nullptr)
            {
                // A missing section is written as air block by block, so blocks that stood there
                // before are replaced.
                setBlockId(pos, 0);
                continue;
            }
            // Cells with an overlay keep what they have, and the incoming id does not count
            // towards the emitter result either.
            if (section(static_cast<std::uint32_t>(s)).hasOverlayAt(i))
                continue;
            const std::uint32_t id = static_cast<std::uint32_t>(data->getId(i));
            if (withoutEmitters)
                for (int type = LightR; type <= LightB; ++type)
                    if (getLightEmitted(type, id) > 0)
                        withoutEmitters = false;
            setBlockId(pos, id);
        }
    }
    m_bFilling = false;
    return withoutEmitters;
}

// The height is updated before the sections are marked, and the light values stay as they are
// until the queued record is applied.
void ChunkClient::onBlockChanged(PackedBlockPos pos, std::int32_t oldId, std::int32_t newId)
{
    updateBlockCollision(pos, static_cast<std::uint32_t>(newId));
    if (m_pClientMap != nullptr && m_pClientMap->isMaxLightMode())
        m_pDirtyMarks->markBlockDirty(worldPos(pos));
    updateColumnHeight(pos, oldId, newId);
    const BlockLightTable* lights = blockLights();
    // Section visibility depends here on full opaque cubes alone, so swapping one such cube for
    // another leaves the word valid. The flag is added with an or, which keeps the other bits.
    if (lights != nullptr && lights->get(static_cast<std::uint32_t>(oldId)).opaqueFullCube !=
                                 lights->get(static_cast<std::uint32_t>(newId)).opaqueFullCube)
        m_columnSlot.makeUnique().visibility[packedY(pos) >> 4] |= kVisibilityStale;
    markChangedSections(pos);
}

void ChunkClient::updateColumnHeight(PackedBlockPos pos, std::int32_t oldId, std::int32_t newId)
{
    ChunkClientData& column = m_columnSlot.makeUnique();
    const int x = packedX(pos);
    const int y = packedY(pos);
    const int z = packedZ(pos);
    std::uint16_t& height = column.heights[x * 16 + z];
    const int h = height;
    const int opacity = getLightOpacity(SkyLight, static_cast<std::uint32_t>(newId));
    int oldHeight = h;
    if (h <= 0 && opacity != 0)
    {
        for (int below = y - 1; below >= 1; --below)
            if (getLightOpacityAt(SkyLight, packBlockPos(x, below, z), false) > 0)
            {
                oldHeight = below;
                break;
            }
    }
    // A block that takes sky light at or above the top raises the height; one that lets it
    // pass in place of the top block lowers it, so that the sky update opens the column.
    if ((y >= h - 1 && opacity != 0) || y == h - 1)
    {
        // The height is one above the topmost block that takes sky light. With height 64, such a
        // block placed at y 70 gives 71; clearing y 63 with the next one at y 60 gives 61; an open
        // column gives 0.
        int top = 0;
        // Starting at y is enough: by the old height, nothing above it takes sky light.
        for (int below = y; below >= 0; --below)
            if (getLightOpacityAt(SkyLight, packBlockPos(x, below, z), true) != 0)
            {
                top = below + 1;
                break;
            }
        height = static_cast<std::uint16_t>(top);
    }
    if (!m_bFilling)
    {
        // Both heights travel with the record because the column may have changed again by the
        // time it is replayed.
        UpdateRecord record;
        record.x = static_cast<std::uint8_t>(x);
        record.z = static_cast<std::uint8_t>(z);
        record.y = y;
        record.values[UpdateRecord::OldId] = oldId;
        record.values[UpdateRecord::NewId] = newId;
        record.values[UpdateRecord::OldHeight] = oldHeight;
        record.values[UpdateRecord::NewHeight] = height;
        column.updates.push_back(record);
    }
}

// A block on a section border also touches the next section's faces. At y 31 the step up gives 32
// >> 4 = 2, so section 2 is marked besides section 1; a block away from the borders marks only its
// own.
void ChunkClient::markChangedSections(PackedBlockPos pos)
{
    SectionDirtyMarks* marks = dirtyMarks();
    if (marks == nullptr)
        return;
    const BlockPos block = worldPos(pos);
    const SectionCoord own{block.x >> 4, block.y >> 4, block.z >> 4};
    marks->markSectionDirty(own);
    for (const auto& offset : kMarkOffsets)
    {
        const SectionCoord next{(block.x + offset[0]) >> 4, (block.y + offset[1]) >> 4, (block.z + offset[2]) >> 4};
        // Drops steps that stay in the same section and those below y 0 or above y 255, where no
        // section exists.
        if (next != own && next.y >= 0 && next.y < 16)
            marks->markSectionDirty(next);
    }
}

// Marks the block's own section only: no height change, no update record, no neighbours.
void ChunkClient::onBlockChangedQuietly(PackedBlockPos pos)
{
    if (SectionDirtyMarks* marks = dirtyMarks())
        marks->markSectionDirty({getPosition().x, packedY(pos) >> 4, getPosition().z});
}

// A secondary id of 0 means there is none, and the block's own id is used.
std::uint32_t ChunkClient::blockIdFor(PackedBlockPos pos, bool useSecondary) const
{
    if (useSecondary)
        if (const std::int32_t secondary = getBlockMask(pos); secondary != 0)
            return static_cast<std::uint32_t>(secondary);
    return getBlockId(pos);
}

int ChunkClient::getSkyLight(PackedBlockPos pos) const
{
    if (!isInRange(pos))
        return defaultLight(SkyLight);
    // In full-light mode the stored values are bypassed and the answer comes from the block
    // itself.
    if (m_pClientMap != nullptr && m_pClientMap->isMaxLightMode())
    {
        const BlockLightTable* lights = blockLights();
        return lights == nullptr || lights->get(blockIdFor(pos, true)).emitLightInMaxLightMode ? 15 : 0;
    }
    return getStoredLight(SkyLight, pos);
}

int ChunkClient::getBlockLight(int type, PackedBlockPos pos) const
{
    if (!isInRange(pos) || (m_pClientMap != nullptr && m_pClientMap->isMaxLightMode()))
        return 0;
    return getStoredLight(type, pos);
}

void ChunkClient::setLight(int type, PackedBlockPos pos, int value)
{
    if (!isInRange(pos) || type < 0 || type >= kLightTypes || value < 0 || value > 15)
        return;
    // The old value is read as the writer, so this must run on the thread that may write light at
    // the time.
    replaceLight(type, packedY(pos) >> 4, cellOf(pos), worldPos(pos), getStoredLightAsWriter(type, pos), value);
}

void ChunkClient::fillLight(int type, int value)
{
    SectionDirtyMarks* marks = dirtyMarks();
    for (int s = 0; s < 16; ++s)
        if (m_lightSlots[type][s].fill(value) && marks != nullptr)
            marks->markSectionAndNeighboursDirty({getPosition().x, s, getPosition().z});
}

// The test comes first because makeUnique may copy a shared record, which an empty queue does not
// justify.
void ChunkClient::dropUpdateRecords()
{
    if (!m_columnSlot.get()->updates.empty())
        m_columnSlot.makeUnique().updates.clear();
}

void ChunkClient::clearLight()
{
    dropUpdateRecords();
    for (int type = 0; type < kLightTypes; ++type)
        fillLight(type, 0);
}

// The results of fill are ignored on purpose of marking: a caller that needs the sections rebuilt
// has to mark them itself.
void ChunkClient::resetLightForMaxLightMode()
{
    dropUpdateRecords();
    for (int type = 0; type < kLightTypes; ++type)
        for (auto& slot : m_lightSlots[type])
            slot.fill(defaultLight(type));
}

const BlockLightTable* ChunkClient::blockLights() const
{
    return m_pClientMap != nullptr ? &m_pClientMap->getBlockLights() : nullptr;
}

// Without a client map every block counts as letting light through, so heights computed before
// initialise come out as 0.
int ChunkClient::getLightOpacity(int type, std::uint32_t id) const
{
    const BlockLightTable* lights = blockLights();
    if (lights == nullptr || type < 0 || type >= kLightTypes)
        return 0;
    return lights->get(id).opacity[type];
}

int ChunkClient::getLightEmitted(int type, std::uint32_t id) const
{
    const BlockLightTable* lights = blockLights();
    if (lights == nullptr || type < LightR || type > LightB)
        return 0;
    return lights->get(id).emitted[type];
}

int ChunkClient::getLightOpacityAt(int type, PackedBlockPos pos, bool useSecondary) const
{
    return getLightOpacity(type, blockIdFor(pos, useSecondary));
}

int ChunkClient::getLightEmittedAt(int type, PackedBlockPos pos, bool useSecondary) const
{
    return getLightEmitted(type, blockIdFor(pos, useSecondary));
}

// Scans each column from the top and stops at the first block that takes sky light: one at y 63
// gives 64, one at y 255 gives 256, which is why heights need more than eight bits.
void ChunkClient::rebuildHeightMap()
{
    ChunkClientData& column = m_columnSlot.makeUnique();
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
        {
            int top = 0;
            for (int y = 255; y >= 0; --y)
                if (getLightOpacityAt(SkyLight, packBlockPos(x, y, z), false) > 0)
                {
                    top = y + 1;
                    break;
                }
            column.heights[x * 16 + z] = static_cast<std::uint16_t>(top);
        }
}

void ChunkClient::recalculateLight()
{
    if (m_pClientMap == nullptr || m_pClientMap->isMaxLightMode())
        return;
    LightCalculator calculator(*m_pClientMap);
    calculator.calculateSkyLight(*this);
    calculator.calculateBlockLight(*this);
}

// In full-light mode the queue is left untouched, not cleared. Otherwise records are replayed in
// the order of the edits, since each one's heights describe the column as that edit found and left
// it.
void ChunkClient::applyUpdateRecords()
{
    if (m_pClientMap == nullptr || m_pClientMap->isMaxLightMode() || m_columnSlot.get()->updates.empty())
        return;
    // A copy: the light updates read heights through the column record while they run.
    const std::vector<UpdateRecord> records = m_columnSlot.get()->updates;
    LightCalculator calculator(*m_pClientMap);
    for (const UpdateRecord& record : records)
    {
        const BlockPos block = worldPos(packBlockPos(record.x, record.y, record.z));
        calculator.updateSkyLightForBlockChange(block, record.values[UpdateRecord::OldId],
                                                record.values[UpdateRecord::NewId],
                                                record.values[UpdateRecord::OldHeight],
                                                record.values[UpdateRecord::NewHeight]);
        calculator.updateBlockLightForBlockChange(block, record.values[UpdateRecord::OldId],
                                                  record.values[UpdateRecord::NewId]);
    }
    // Emptied only after the whole replay, through makeUnique, so a holder sharing the column
    // record keeps its own list.
    m_columnSlot.makeUnique().updates.clear();
}

void ChunkClient::applyPendingLightUpdates()
{
    if (m_pClientMap == nullptr || m_pClientMap->isMaxLightMode())
        return;
    applyUpdateRecords();
    // Neighbours that are not loaded are skipped; their own queues are applied with the same
    // conditions as this one.
    for (const auto& offset : kNeighbourChunks)
        if (ChunkClient* next = m_pClientMap->getClientChunk({getPosition().x + offset[0], getPosition().z + offset[1]}))
            next->applyUpdateRecords();
}

// Since the arrays are shared, a later write in this chunk has to go through the slots, which copy
// first and leave the record unchanged.
RawChunkClient ChunkClient::toRawChunk() const
{
    RawChunkClient record;
    const ChunkSectionData sections = copySectionData();
    for (int s = 0; s < 16; ++s)
        record.sections[s] = sections[static_cast<std::size_t>(s)];
    for (int type = 0; type < kLightTypes; ++type)
    {
        std::shared_ptr<SectionLightData>* group = recordLightGroup(record, type);
        for (int s = 0; s < 16; ++s)
            group[s] = m_lightSlots[type][s].get();
    }
    record.clientData = m_columnSlot.get();
    return record;
}

void ChunkClient::clearRegistration()
{
    for (auto& group : m_lightSlots)
        for (auto& slot : group)
            slot.clearRegistration();
    m_columnSlot.clearRegistration();
}
}
