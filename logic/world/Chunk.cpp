/*
 * Routes block reads and edits of a chunk to its 16 sections and reports real changes to the
 * derived class. An edit checks that the packed position is inside, compares with the current
 * value, writes to the section and then calls a change hook; a rejected or unchanged edit returns
 * false and calls none. Before that, initialise links the sections to the map's overlay registry
 * and stores the world and map pointers that collision updates and use stamps rely on.
 */
#include "logic/world/Chunk.h"

#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"

namespace QUADRON
{
Chunk::Chunk(const ChunkPos& position, const ChunkSectionData& sections)
    : m_position(position)
{
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        m_sections[i].setData(sections[i]);
}

// A chunk going away or entering a map may change what its place answers.
Chunk::~Chunk() { ChunkSection::noteContent(); }

void Chunk::initialise(World* world, MapInstance* map)
{
    ChunkSection::noteContent();
    m_pWorld = world;
    m_pMap = map;
    SectionOverlayRegistry* registry = map != nullptr ? &map->getBlockIdChanges() : nullptr;
    for (std::int32_t i = 0; i < 16; ++i)
        m_sections[static_cast<std::size_t>(i)].attach(registry, SectionKey{m_position.x, i, m_position.z});
    // Needs m_pWorld set above. A chunk left at its initial stamp of 0 would be dropped by
    // ChunkCache::expire for a cut-off of 0 or more.
    refreshOwnerStamp();
}

bool Chunk::storeBlockId(PackedBlockPos pos, std::uint32_t id, std::uint32_t& oldId)
{
    if (!packedInside(pos))
        return false;
    oldId = getBlockId(pos);
    if (oldId == id)
        return false;
    // The height splits into section and row: y 37 gives section 2 (37 >> 4) and row 5 (37 & 15).
    const std::int32_t y = packedY(pos);
    m_sections[static_cast<std::size_t>(y >> 4)].setBlockId(packedX(pos), y & 15, packedZ(pos), static_cast<std::int32_t>(id));
    return true;
}

bool Chunk::setBlockId(PackedBlockPos pos, std::uint32_t id)
{
    std::uint32_t oldId = 0;
    if (!storeBlockId(pos, id, oldId))
        return false;
    onBlockChanged(pos, static_cast<std::int32_t>(oldId), static_cast<std::int32_t>(id));
    return true;
}

// Stores like setBlockId but reports through the quiet hook, which receives neither the old nor
// the new id.
bool Chunk::setBlockIdSimple(PackedBlockPos pos, std::uint32_t id)
{
    std::uint32_t oldId = 0;
    if (!storeBlockId(pos, id, oldId))
        return false;
    onBlockChangedQuietly(pos);
    return true;
}

bool Chunk::setBlockMask(PackedBlockPos pos, std::int32_t mask)
{
    if (!packedInside(pos))
        return false;
    const std::int32_t oldMask = getBlockMask(pos);
    if (oldMask == mask)
        return false;
    const std::int32_t y = packedY(pos);
    // A section without committed ids keeps no mask: nothing changed, so nothing is reported.
    if (!m_sections[static_cast<std::size_t>(y >> 4)].setExtraValue(packedX(pos), y & 15, packedZ(pos), mask))
        return false;
    // The hook gets masks in place of ids here; clearing the mask to 0 reports the block's id as
    // the new value.
    onBlockChanged(pos, oldMask, mask != 0 ? mask : static_cast<std::int32_t>(getBlockId(pos)));
    return true;
}

void Chunk::updateBlockCollision(PackedBlockPos pos, std::uint32_t id)
{
    BlockConfigManager* configs = m_pWorld != nullptr ? m_pWorld->getBlockConfigManager() : nullptr;
    if (configs == nullptr || m_pMap == nullptr)
        return;
    // Chunk x -2 with local x 5 gives world x -27.
    const BlockPos world{m_position.x * 16 + packedX(pos), packedY(pos), m_position.z * 16 + packedZ(pos)};
    PhysicsWorld& physics = m_pMap->getPhysicsWorld();
    // Air takes no collider, whatever the table would answer for it.
    if (id == 0)
    {
        physics.updateBlockShapeOnBlockIdChanged(world, ColliderConfig());
        return;
    }
    const std::shared_ptr<BlockConfig> config = configs->getConfig(static_cast<std::int32_t>(id), false);
    physics.updateBlockShapeOnBlockIdChanged(world, config->collider);
}

void Chunk::refreshOwnerStamp() { markUsed(m_pWorld != nullptr ? m_pWorld->getTickCount() : 0); }

void Chunk::applySections()
{
    for (ChunkSection& s : m_sections)
        s.apply();
}

ChunkSectionData Chunk::copySectionData() const
{
    // Copies shared pointers, not cells, so the result refers to the same SectionData objects as
    // the sections.
    ChunkSectionData copy;
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        copy[i] = m_sections[i].getData();
    return copy;
}

bool Chunk::committedIds(std::uint32_t index, const SectionData*& ids) const
{
    // On false, ids is left untouched, so callers must test the result before reading it.
    if (index > 15 || !m_sections[index].readsCommitted())
        return false;
    ids = m_sections[index].getData().get();
    return true;
}

bool Chunk::hasAnyData() const
{
    for (const ChunkSection& s : m_sections)
        if (s.hasData())
            return true;
    return false;
}

void Chunk::dropOverlays()
{
    for (ChunkSection& s : m_sections)
        s.dropOverlay();
}
}
