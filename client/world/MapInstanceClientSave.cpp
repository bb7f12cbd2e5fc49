#include "client/chunk/ChunkClient.h"
#include "client/mapstorage/MapStorageClient.h"
#include "client/world/MapInstanceClient.h"
#include "engine/util/PathUtil.h"
#include "engine/log/Log.h"
#include "logic/chunk/MapError.h"
#include "logic/world/ChunkEditGate.h"
#include "logic/world/MapManager.h"
#include "logic/mapstorage/MapStorage.h"

#include <unordered_set>
#include <vector>

namespace QUADRON
{
namespace
{
struct StoredChunk
{
    ChunkPos pos;
    bool hasSections;
};

bool recordHasSections(const RawChunkClient& record)
{
    for (const auto& section : record.sections)
        if (section)
            return true;
    return false;
}

// The stored positions, listed before any write: a storage written while it is iterated may
// move or invalidate what the iterator walks. A downloaded map may store chunks anywhere; those
// whose blocks have no coordinates are left as they are.
std::vector<StoredChunk> listStoredChunks(MapStorage& storage, std::int32_t mapId)
{
    std::vector<StoredChunk> chunks;
    for (const auto it = storage.chunkIterator(); it->valid(); it->next())
    {
        if (hasBlockCoordinates(it->key()))
            chunks.push_back({it->key(), recordHasSections(it->value())});
        else
            ZEPH_LOG_ERROR("bakeAndSave: map[%d] stores chunk (%d, %d), whose blocks have no coordinates; it is left unlit",
                           mapId, it->key().x, it->key().z);
    }
    return chunks;
}
}

bool MapInstanceClient::saveChanges()
{
    MapStorage* storage = getStorage().get();
    if (storage == nullptr || storage->isReadOnly())
    {
        // Kept tracked: the edits are not lost with the refusal.
        ZEPH_LOG_ERROR("saveChanges: map[%d] has no writable storage; its changes stay unsaved", getMapId());
        return false;
    }
    // The changes stay tracked until the storage has them: a write that fails (a full disk, a
    // folder that became read-only) or throws leaves them for the next save, which writes
    // them again whole.
    ChangeBatch<RawChunkClient> batch;
    BlockIdChangeRegistry& blockChanges = getBlockIdChanges();
    const std::vector<ChunkPos> edited = blockChanges.chunkPositions();
    const std::unordered_set<ChunkPos, ChunkPosHash> editedSet(edited.begin(), edited.end());
    for (const ChunkPos& pos : edited)
    {
        ChunkClient& chunk = clientChunk(pos);
        chunk.applySections();
        batch.addChunk(pos, chunk.toRawChunk());
    }
    for (const auto& entry : m_chunkDataRegistry)
        if (!editedSet.contains(entry.first))
            batch.addChunk(entry.first, clientChunk(entry.first).toRawChunk());
    const std::uint8_t hasLightData = m_bMaxLightMode ? 0 : 1;
    if (m_bLightSettingChanged)
        batch.addBlob(MapStorageClient::kLightDataBlob, &hasLightData, 1);
    if (!storage->writeChanges(batch))
    {
        ZEPH_LOG_ERROR("saveChanges: map[%d] was not saved whole; its changes stay to be saved again", getMapId());
        return false;
    }
    for (const ChunkPos& pos : edited)
        clientChunk(pos).clearRegistration();
    blockChanges.clear();
    for (const auto& entry : m_chunkDataRegistry)
        clientChunk(entry.first).clearRegistration();
    m_chunkDataRegistry.clear();
    return true;
}

bool MapInstanceClient::saveAsNewStorage(const ZEPH::String& path)
{
    MapManager* manager = getWorld() != nullptr ? getWorld()->getMapManager() : nullptr;
    const std::shared_ptr<MapStorage> source = getStorage();
    if (manager == nullptr || source == nullptr)
    {
        ZEPH_LOG_ERROR("saveAsNewStorage: map[%d] has no storage to save from", getMapId());
        return false;
    }
    const bool fromMemory = source->getKind() == MapStorage::kMemory;
    if (fromMemory)
    {
        // A memory storage has no folder to copy: its content is copied once the target is open.
        if (!MapManager::isPathAllowed(path, "saveAsNewStorage", true))
            return false;
        if (ZEPH::PathUtil::IsDirExist(path))
            throw MapError("Failed to copy map storage: Map storage already exists at " + path);
    }
    else if (manager->copyMapStorage(source->getPath(), path) == 0)
    {
        ZEPH_LOG_ERROR("saveAsNewStorage: map[%d] could not be copied to %s", getMapId(), path.c_str());
        return false;
    }
    std::shared_ptr<MapStorage> target = manager->openMapStorage(path, false);
    if (target == nullptr)
        return false;
    // A memory map's storage is its only copy: it is kept unless the new one holds it all.
    if (fromMemory && !manager->copyStorageContent(*source, *target))
    {
        ZEPH_LOG_ERROR("saveAsNewStorage: map[%d] could not be written to %s; it stays where it was", getMapId(),
                       path.c_str());
        return false;
    }
    replaceStorage(std::move(target), true);
    m_bLightSettingChanged = true;
    return saveChanges();
}

void MapInstanceClient::bakeAndSave(bool maxLight, bool force)
{
    ChunkEditGate::waitForReaders();
    MapStorage* storage = getStorage().get();
    if (storage == nullptr)
        return;
    if (maxLight != m_bMaxLightMode)
    {
        m_bMaxLightMode = maxLight;
        m_bLightSettingChanged = true;
    }
    if (force)
        m_bLightSettingChanged = true;

    const std::vector<StoredChunk> stored = listStoredChunks(*storage, getMapId());
    std::int64_t handled = 0;
    const auto countHandled = [&] {
        if (++handled % kBakeSaveInterval == 0)
            saveChanges();
    };
    for (const StoredChunk& entry : stored)
    {
        if (!entry.hasSections)
            continue;
        ChunkClient& chunk = clientChunk(entry.pos);
        refreshSectionVisibility(chunk);
        if (maxLight)
            chunk.resetLightForMaxLightMode();
        else if (m_bLightSettingChanged)
            chunk.clearLight();
        else
            chunk.applyPendingLightUpdates();
        countHandled();
    }
    if (!maxLight && m_bLightSettingChanged)
    {
        for (const StoredChunk& entry : stored)
        {
            clientChunk(entry.pos).recalculateLight();
            countHandled();
        }
    }
    saveChanges();
    m_bLightSettingChanged = false;
    refreshAllBlocks();
}
}
