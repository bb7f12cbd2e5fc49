/*
 * Creates client chunks from the map's storage and keeps, per chunk position, the arrays that were
 * changed. Chunks enter their arrays through registerArray, findRegisteredArray answers from the
 * same table under the same lock, and a reset empties it before the base class resets. The light
 * settings follow one path: limit the value, compare it with the stored one, wait for the chunk
 * readers, store, then ask for a redraw of the blocks.
 */
#include "client/world/MapInstanceClient.h"

#include "client/mapstorage/MapStorageClient.h"
#include "client/chunk/ChunkClient.h"
#include "client/world/Quadron.h"
#include "client/chunk/SectionVisibilityCalculator.h"
#include "client/world/WorldClient.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/Fnv1aHash.h"
#include "engine/log/Log.h"
#include "logic/world/ChunkEditGate.h"
#include "logic/world/MapManager.h"
#include "logic/mapstorage/MapStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QUADRON
{
namespace
{
// The map's light mode of a storage: full sky light everywhere unless the map baked its light.
// A light flag that cannot be read counts as no baked light.
bool maxLightModeOf(MapStorage* storage)
{
    // A storage of another class has no light flag to ask for, so it gets full light.
    auto* client = dynamic_cast<MapStorageClient*>(storage);
    if (client == nullptr)
        return true;
    try
    {
        return !client->hasLightData();
    }
    catch (const std::exception& error)
    {
        ZEPH_LOG_ERROR("map light flag of %s unreadable (%s): full light is used", storage->getPath().c_str(),
                       error.what());
        return true;
    }
}
}

void MapInstanceClient::refreshAllBlocks()
{
    if (Quadron* quadron = Quadron::Instance())
        quadron->refreshBlocks();
}

// Works on the printed text, so corners at 0.01 and 0.04 both give "0.0" and share a hash;
// BlockRenderBoxEqual then tells the boxes apart.
std::size_t MapInstanceClient::BlockRenderBoxHash::operator()(const ZEPH::Box& box) const
{
    char text[256];
    const int length = std::snprintf(text, sizeof(text), "%.1f, %.1f, %.1f, %.1f, %.1f, %.1f", double(box.vMin.x),
                                     double(box.vMin.y), double(box.vMin.z), double(box.vMax.x), double(box.vMax.y),
                                     double(box.vMax.z));
    // snprintf returns the length the full text would have, which for six huge coordinates can
    // exceed the buffer, or a negative number on error. Limiting it to 0 to 255 keeps the view
    // inside the written characters.
    const std::size_t size = std::min<std::size_t>(std::size_t(std::max(length, 0)), sizeof(text) - 1);
    return ZEPH::Fnv1aHash()(std::string_view(text, size));
}

MapInstanceClient::MapInstanceClient(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage,
                                     bool exclusive, std::int32_t cacheWindowSide)
    : MapInstance(mapId, world, std::move(storage), exclusive, cacheWindowSide)
    , m_chunkDataRegistry(8)
    , m_blockRenderBoxes(8)
{
    m_chunkDataRegistry.max_load_factor(1.0f);
    m_blockRenderBoxes.max_load_factor(1.0f);
    m_bMaxLightMode = lightModeOfStorage();
}

// Decides from the storage's path. For "town#MEMORY#" the mark is found at 4, so the storage open
// under "town" is asked; if that one is not open the answer is false, not full light. A map
// without any storage uses full light.
bool MapInstanceClient::lightModeOfStorage() const
{
    MapStorage* storage = getStorage().get();
    if (storage == nullptr)
        return true;
    const ZEPH::String& path = storage->getPath();
    const std::size_t mark = path.find(kMemoryMark);
    if (mark == ZEPH::String::npos)
        return maxLightModeOf(storage);
    // A memory map copied from a disk map lights as the disk map does while that is open.
    MapManager* manager = getWorld() != nullptr ? getWorld()->getMapManager() : nullptr;
    const std::shared_ptr<MapStorage> disk = manager != nullptr ? manager->findMapStorage(path.substr(0, mark)) : nullptr;
    return disk ? maxLightModeOf(disk.get()) : false;
}

std::unique_ptr<Chunk> MapInstanceClient::createChunk(const ChunkPos& pos)
{
    // With voxel terrain the voxel server supplies the blocks; it joins here once it exists.
    RawChunkClient record;
    // Without a storage the record stays as constructed, and the chunk equals one from
    // createEmptyChunk.
    if (getStorage())
        getStorage()->readChunk(pos, record);
    return std::make_unique<ChunkClient>(pos, record);
}

std::unique_ptr<Chunk> MapInstanceClient::createEmptyChunk(const ChunkPos& pos)
{
    return std::make_unique<ChunkClient>(pos, RawChunkClient());
}

ChunkClient& MapInstanceClient::clientChunk(const ChunkPos& pos)
{
    // Every chunk of this map is made by createChunk or createEmptyChunk above.
    return static_cast<ChunkClient&>(*getChunk(pos));
}

ChunkClient* MapInstanceClient::getClientChunk(const ChunkPos& pos) { return static_cast<ChunkClient*>(getChunk(pos)); }

const BlockLightTable& MapInstanceClient::getBlockLights() const
{
    // Static because a reference is returned: the empty table must outlive the call.
    static const BlockLightTable s_none;
    auto* world = dynamic_cast<WorldClient*>(getWorld());
    return world != nullptr ? world->getBlockLights() : s_none;
}

// The changed bit decides, not the pointer, so an array registered as null is still reported as
// found. On false the caller's pointer is left untouched.
bool MapInstanceClient::findRegisteredArray(const ChunkPos& pos, int index, std::shared_ptr<const void>& array)
{
    if (index < 0 || index >= ChunkDataRegistry::kArrays)
        return false;
    // Locked: the tessellation thread may register (and so rehash the table) meanwhile.
    std::lock_guard lock(m_registryLock);
    const auto found = m_chunkDataRegistry.find(pos);
    if (found == m_chunkDataRegistry.end() || !found->second.changed.test(static_cast<std::size_t>(index)))
        return false;
    array = found->second.arrays[index];
    return true;
}

void MapInstanceClient::registerArray(const ChunkPos& pos, int index, std::shared_ptr<const void> array)
{
    if (index < 0 || index >= ChunkDataRegistry::kArrays)
        return;
    std::lock_guard lock(m_registryLock);
    // Creates the entry on the chunk's first registration; registering the same index again
    // replaces the earlier array.
    ChunkDataRegistry& entry = m_chunkDataRegistry[pos];
    entry.arrays[index] = std::move(array);
    entry.changed.set(static_cast<std::size_t>(index));
}

// Works in two passes. Chunks with block edits lose their overlays and their registry entry first;
// what then remains in the registry are chunks with changed arrays alone, which only need their
// registration cleared.
void MapInstanceClient::discardChanges()
{
    for (const ChunkPos& pos : getBlockIdChanges().chunkPositions())
    {
        ChunkClient& chunk = clientChunk(pos);
        chunk.dropOverlays();
        chunk.clearRegistration();
        m_chunkDataRegistry.erase(pos);
    }
    getBlockIdChanges().clear();
    for (const auto& entry : m_chunkDataRegistry)
        clientChunk(entry.first).clearRegistration();
    m_chunkDataRegistry.clear();
}

void MapInstanceClient::resetMap()
{
    // The wait comes before the first change to a chunk, and the discard before the base reset,
    // because it still reaches the changed chunks by their positions.
    ChunkEditGate::waitForReaders();
    discardChanges();
    MapInstance::resetMap();
}

void MapInstanceClient::refreshSectionVisibility(ChunkClient& chunk)
{
    for (int i = 0; i < 16; ++i)
    {
        // Tested before the column data is made unique, so a chunk without stale sections keeps
        // sharing its data.
        if ((chunk.getVisibilityWord(i) & ChunkClient::kVisibilityStale) == 0)
            continue;
        SectionVisibilityCalculator* calculator = visibilityCalculator();
        // The remaining words stay stale, so a later call can still compute them.
        if (calculator == nullptr)
            return;
        ChunkClientData& data = chunk.makeColumnDataUnique();
        bool complete = false;
        data.visibility[i] = calculator->computeVisibility(chunk, i, complete, false);
    }
}

SectionVisibilityCalculator* MapInstanceClient::visibilityCalculator() const
{
    auto* world = dynamic_cast<WorldClient*>(getWorld());
    return world != nullptr ? world->getVisibilityCalculator() : nullptr;
}

void MapInstanceClient::recalcChunkLight(const ZEPH::Vector3& chunk)
{
    // NaN is no chunk. As a float the limit is 2^27, so the farthest chunk taken is 2^27 - 8.
    constexpr auto ChunkCoordinateLimit = static_cast<float>(kChunkCoordinateLimit);
    // Written as a negated "less than" because every comparison with NaN is false: NaN thus lands
    // in the refusal, where a plain "greater or equal" test would let it through to the integer
    // cast.
    if (!(std::fabs(chunk.x) < ChunkCoordinateLimit) || !(std::fabs(chunk.z) < ChunkCoordinateLimit))
    {
        ZEPH_LOG_ERROR("recalcChunkLight: map[%d] has no chunk at (%f, %f)", getMapId(), chunk.x, chunk.z);
        return;
    }
    ChunkEditGate::waitForReaders();
    // The cast cuts the fraction off toward zero: 3.7 gives chunk 3, and -0.5 gives chunk 0, not
    // -1.
    const ChunkPos pos{static_cast<std::int32_t>(chunk.x), static_cast<std::int32_t>(chunk.z)};
    clientChunk(pos).recalculateLight();
}

void MapInstanceClient::setSceneLoadLevel(std::int32_t)
{
    // The load level belongs to the grid scene, which the engine scene brings.
}

void MapInstanceClient::renderMapObjects()
{
    // Read once, so that Begin and End stay paired even if the timer is switched in between.
    const bool timed = ZEPH::CPUTimer::IsActive();
    if (timed)
        ZEPH::CPUTimer::Begin("(GT-RW)renderMapObjects");
    // The map's plane objects are drawn here once the engine scene renders them.
    if (timed)
        ZEPH::CPUTimer::End();
}

void MapInstanceClient::setSkyLightScale(float scale)
{
    // The clamp below keeps a NaN, which the entities' light would take unclamped.
    if (std::isnan(scale))
    {
        ZEPH_LOG_ERROR("setSkyLightScale: map[%d] refused a sky light scale that is not a number", getMapId());
        return;
    }
    // The stored value is the clamped one: a scale beyond the range, given again, changes nothing.
    const float clamped = std::clamp(scale, 0.0f, 1.0f);
    // With the initial scale of 1, a call with 1.5 is limited to 1 and returns here, without
    // waiting for readers or redrawing.
    if (clamped == m_fSkyLightScale)
        return;
    ChunkEditGate::waitForReaders();
    m_fSkyLightScale = clamped;
    refreshAllBlocks();
}

// Each setter compares and redraws for itself, so going from 1 and 1 to 5 asks for two redraws.
void MapInstanceClient::setMinOpacityValue(std::int32_t value)
{
    setMinSkyOpacityValue(value);
    setMinBlockOpacityValue(value);
}

void MapInstanceClient::setMinSkyOpacityValue(std::int32_t value)
{
    // The lower bound is 1, so 0 and negative values are stored as 1; 20 becomes 15.
    const std::int32_t clamped = std::clamp(value, 1, 15);
    if (clamped == m_nMinSkyOpacity)
        return;
    ChunkEditGate::waitForReaders();
    m_nMinSkyOpacity = clamped;
    refreshAllBlocks();
}

void MapInstanceClient::setMinBlockOpacityValue(std::int32_t value)
{
    const std::int32_t clamped = std::clamp(value, 1, 15);
    if (clamped == m_nMinBlockOpacity)
        return;
    ChunkEditGate::waitForReaders();
    m_nMinBlockOpacity = clamped;
    refreshAllBlocks();
}

void MapInstanceClient::setBlockRenderBox(const ZEPH::Vector3& min, const ZEPH::Vector3& max, const ZEPH::Color& color)
{
    // Setting the same corners again replaces the colour and adds no second box.
    m_blockRenderBoxes[ZEPH::Box(min, max)] = color;
}

void MapInstanceClient::eraseBlockRenderBox(const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    // Both corners must match the stored ones exactly; for a box that was never set nothing
    // happens.
    m_blockRenderBoxes.erase(ZEPH::Box(min, max));
}
}
