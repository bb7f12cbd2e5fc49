/*
 * Reads, edits, saves and loads a map's blocks by position, through the chunk that holds each
 * position. Reads also work on a chunk that is not loaded and give 0 when there is none, while
 * writes go through getChunk. The box methods check the size with boxVolume, then walk the cells
 * with forEachInBox and use the single-block methods on them. A changed id may end in
 * sendMapEvent, whose script handler can close the map in the middle of a walk.
 */
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/ChunkEditGate.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "logic/world/bindings/BlockPosLuaValue.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
// The getter comes in as a member pointer, so ids and masks share one lookup. A position without
// chunk data gives 0, which the methods below treat as an empty cell.
template <typename Answer>
Answer MapInstance::readBlock(const BlockPos& pos, Answer (Chunk::*read)(PackedBlockPos) const)
{
    const ChunkPos chunkPos = chunkPosOf(pos);
    if (const Chunk* loaded = findLoadedChunk(chunkPos)) [[likely]]
        return (loaded->*read)(packBlockPos(pos));
    const ChunkHolder unloaded = readUnloadedChunk(chunkPos);
    return unloaded.empty() ? Answer{0} : (unloaded.get()->*read)(packBlockPos(pos));
}

std::uint32_t MapInstance::getBlockId(const BlockPos& pos) { return readBlock(pos, &Chunk::getBlockId); }

// Gives null without a world or config manager, so callers test the result before use.
std::shared_ptr<BlockConfig> MapInstance::getBlockConfig(const BlockPos& pos, bool flag)
{
    BlockConfigManager* configs = m_pWorld != nullptr ? m_pWorld->getBlockConfigManager() : nullptr;
    if (configs == nullptr)
        return nullptr;
    return configs->getConfig(static_cast<std::int32_t>(getBlockId(pos)), flag);
}

void MapInstance::markEntitiesStandingIn(const BlockPos& pos)
{
    for (std::size_t i = 1; i < m_objects.size(); ++i)
    {
        Entity* entity = m_objects[i]->asEntity();
        if (entity == nullptr || entity->isRemoved())
            continue;
        const ZEPH::Vector3& p = entity->getPosition();
        // The 0.001 lifts an entity resting a hair below a block boundary into the upper cell: a y
        // of 4.9995 becomes 5.0005 and floors to 5, not 4.
        const BlockPos cell{ZEPH::Math::FloorToInt(p.x), ZEPH::Math::FloorToInt(p.y + 0.001f),
                            ZEPH::Math::FloorToInt(p.z)};
        if (cell == pos)
            entity->recheckTouch = true;
    }
}

namespace
{
// A block id into its chunk by Store (with or without the chunk's change reaction), and
// "mapBlockChange" when it changed and the world's map events are on.
template <bool (Chunk::*Store)(PackedBlockPos, std::uint32_t)>
bool storeMapBlockId(MapInstance& map, const BlockPos& pos, std::uint32_t id)
{
    const ChunkPos chunkPos = chunkPosOf(pos);
    if (!hasBlockCoordinates(chunkPos))
    {
        ZEPH_LOG_ERROR("setBlockId: map[%d] has no block at (%d, %d, %d): its neighbours have no coordinates",
                       map.getMapId(), pos.x, pos.y, pos.z);
        return false;
    }
    Chunk* chunk = map.getChunk(chunkPos);
    if (chunk == nullptr)
        return false;
    const PackedBlockPos packed = packBlockPos(pos);
    // Read before the store overwrites it, because the event carries both ids.
    const std::uint32_t oldId = chunk->getBlockId(packed);
    const bool changed = (chunk->*Store)(packed, id);
    const World* world = map.getWorld();
    if (changed && world != nullptr && world->enableMapEvent)
        map.sendMapEvent("mapBlockChange", pos, BlockPos{chunkPos.x, 0, chunkPos.z}, id, oldId);
    return changed;
}
}

bool MapInstance::setBlockId(const BlockPos& pos, std::uint32_t id)
{
    ChunkEditGate::waitForReaders();
    // Marking does not depend on the store's result: entities in the cell are flagged even when
    // the id stays the same.
    markEntitiesStandingIn(pos);
    return storeMapBlockId<&Chunk::setBlockId>(*this, pos, id);
}

// The quiet setter marks no standing entity, and the chunk takes the id by its quiet reaction.
bool MapInstance::setBlockIdSimple(const BlockPos& pos, std::uint32_t id)
{
    ChunkEditGate::waitForReaders();
    return storeMapBlockId<&Chunk::setBlockIdSimple>(*this, pos, id);
}

std::int32_t MapInstance::getBlockMask(const BlockPos& pos) { return readBlock(pos, &Chunk::getBlockMask); }

// Unlike setBlockId, this marks no entity and sends no map event itself. False can also mean that
// getChunk gave no chunk.
bool MapInstance::setBlockMask(const BlockPos& pos, std::int32_t mask)
{
    ChunkEditGate::waitForReaders();
    Chunk* chunk = getChunk(chunkPosOf(pos));
    return chunk != nullptr && chunk->setBlockMask(packBlockPos(pos), mask);
}

// Both corners belong to the box, so a side from 0 to 15 counts 16 blocks. A max below min on some
// axis gives 0, and a box over the limit is logged and gives -1; callers refuse both by testing
// for <= 0.
std::int64_t MapInstance::boxVolume(const BlockPos& min, const BlockPos& max, const char* operation) const
{
    const std::int64_t dx = static_cast<std::int64_t>(max.x) - min.x + 1;
    const std::int64_t dy = static_cast<std::int64_t>(max.y) - min.y + 1;
    const std::int64_t dz = static_cast<std::int64_t>(max.z) - min.z + 1;
    if (dx <= 0 || dy <= 0 || dz <= 0)
        return 0;
    // Each side fits 33 bits, so a product of two cannot overflow; check before the third.
    const std::int64_t area = dx * dy;
    if (area > kMaxBoxVolume || area * dz > kMaxBoxVolume)
    {
        ZEPH_LOG_ERROR("%s: map[%d] box %lldx%lldx%lld exceeds the limit of %lld blocks", operation, m_nMapId,
                       static_cast<long long>(dx), static_cast<long long>(dy), static_cast<long long>(dz),
                       static_cast<long long>(kMaxBoxVolume));
        return -1;
    }
    return area * dz;
}

template <typename Visit>
void MapInstance::forEachInBox(const BlockPos& min, const BlockPos& max, Visit&& visit)
{
    // A cell's change raises the map's events, whose handler may close the map.
    const std::shared_ptr<MapInstance> held = heldForWalk();
    // The 64-bit counters let the loop end at a max of 2147483647, which a 32-bit counter could
    // not step past. z runs fastest, then y, then x; saveBlocks and loadBlocks depend on this
    // order.
    for (std::int64_t x = min.x; x <= max.x; ++x)
        for (std::int64_t y = min.y; y <= max.y; ++y)
            for (std::int64_t z = min.z; z <= max.z && !m_bClosed; ++z)
                visit(BlockPos{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)});
}

void MapInstance::fillBlocks(const BlockPos& min, const BlockPos& max, std::uint32_t id)
{
    if (boxVolume(min, max, "fillBlocksConfigId") <= 0)
        return;
    forEachInBox(min, max, [&](const BlockPos& p) { setBlockId(p, id); });
}

void MapInstance::clearBlocksWithIds(const BlockPos& min, const BlockPos& max, const std::vector<std::uint32_t>& ids)
{
    if (boxVolume(min, max, "clearBlocksConfigId") <= 0)
        return;
    forEachInBox(min, max, [&](const BlockPos& p) {
        const std::uint32_t id = getBlockId(p);
        // Empty cells are skipped even when the list holds 0.
        if (id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end())
            setBlockId(p, 0);
    });
}

void MapInstance::clearBlocks(const BlockPos& min, const BlockPos& max, bool all)
{
    if (boxVolume(min, max, "clearBlocks") <= 0)
        return;
    forEachInBox(min, max, [&](const BlockPos& p) {
        if (getBlockId(p) == 0)
            return;
        // Without all, a block stays unless its config exists and has needSave, the same test by
        // which saveBlocks picks blocks.
        if (all)
            setBlockId(p, 0);
        else if (const auto config = getBlockConfig(p, false); config && config->needSave)
            setBlockId(p, 0);
    });
}

void MapInstance::fillBlockMask(const BlockPos& min, const BlockPos& max, std::int32_t mask)
{
    if (boxVolume(min, max, "fillBlockMask") <= 0)
        return;
    forEachInBox(min, max, [&](const BlockPos& p) { setBlockMask(p, mask); });
}

// The result follows the walk order. Here a 0 in the list does match empty cells, including those
// without chunk data.
std::vector<BlockPos> MapInstance::getPosArrayWithIdsInArea(const BlockPos& min, const BlockPos& max,
                                                            const std::vector<std::uint32_t>& ids)
{
    std::vector<BlockPos> found;
    if (ids.empty() || boxVolume(min, max, "getPosArrayWithIdsInArea") <= 0)
        return found;
    forEachInBox(min, max, [&](const BlockPos& p) {
        if (std::find(ids.begin(), ids.end(), getBlockId(p)) != ids.end())
            found.push_back(p);
    });
    return found;
}

BlockPos MapInstance::checkBlockFall(const BlockPos& pos)
{
    const auto config = getBlockConfig(pos, false);
    if (!config || !config->fall)
        return pos;
    std::int32_t y = pos.y - 1;
    // Stops on an occupied cell or at -1. From y 10 with a block at 6, y ends at 6 and the landing
    // is 7; with nothing below, y ends at -1 and the landing is 0.
    while (y >= 0 && getBlockId({pos.x, y, pos.z}) == 0)
        --y;
    const BlockPos landing{pos.x, y + 1, pos.z};
    // Without this return, the clearing below would erase the block just written to the same cell.
    if (landing == pos)
        return pos;
    setBlockId(landing, static_cast<std::uint32_t>(config->id));
    setBlockId(pos, 0);
    return landing;
}

std::string MapInstance::saveBlocks(const BlockPos& min, const BlockPos& max, bool all)
{
    const std::int64_t volume = boxVolume(min, max, "saveBlocks");
    if (volume <= 0)
        return {};
    // Two bytes per cell, zero at first, so a cell that is not kept is stored as 0.
    std::string data(static_cast<std::size_t>(volume) * 2, '\0');
    std::size_t at = 0;
    forEachInBox(min, max, [&](const BlockPos& p) {
        const std::uint32_t id = getBlockId(p);
        bool keep = id != 0 && all;
        if (id != 0 && !all)
        {
            const auto config = getBlockConfig(p, false);
            keep = config && config->needSave;
        }
        if (keep)
        {
            // Low byte first: id 300 (0x12C) is stored as 0x2C, 0x01.
            data[at] = static_cast<char>(id & 0xFF);
            data[at + 1] = static_cast<char>(id >> 8 & 0xFF);
        }
        at += 2;
    });
    return data;
}

// Lays saved blocks over the box: a stored 0 leaves the present block in place. The data must come
// from a box with the same sides, since only the order of the pairs tells which cell they belong
// to.
bool MapInstance::loadBlocks(const BlockPos& min, const BlockPos& max, std::string_view data)
{
    const std::int64_t volume = boxVolume(min, max, "loadBlocks");
    if (volume <= 0 || static_cast<std::uint64_t>(data.size()) != static_cast<std::uint64_t>(volume) * 2)
        return false;
    std::size_t at = 0;
    forEachInBox(min, max, [&](const BlockPos& p) {
        // The unsigned casts keep a byte of 0x80 or more from spreading its sign into the upper
        // bits. 0x2C, 0x01 gives 44 + 256 = 300.
        const std::uint32_t id = static_cast<std::uint8_t>(data[at]) | static_cast<std::uint8_t>(data[at + 1]) << 8;
        at += 2;
        if (id != 0)
            setBlockId(p, id);
    });
    return true;
}

bool MapInstance::sendMapEvent(const char* name, const BlockPos& pos, const BlockPos& chunkPos, std::int64_t newValue,
                               std::int64_t oldValue)
{
    LUA_REGISTER::LuaEngine* engine = m_pWorld != nullptr ? m_pWorld->getScriptEngine() : nullptr;
    if (engine == nullptr)
        return false;
    // kNoChunkPos is passed on as a null pointer. Otherwise the pointer refers to the caller's
    // argument, so it is good only during this call.
    const MapEventChunkPos chunk{chunkPos == kNoChunkPos ? nullptr : &chunkPos};
    return engine->callFunction("map_event", static_cast<std::int64_t>(m_nMapId), name, pos, chunk, newValue, oldValue);
}
}
