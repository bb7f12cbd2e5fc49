#pragma once

#include "engine/memory/String.h"
#include "logic/world/AutoStaticBatch.h"
#include "logic/world/StaticBatchData.h"
#include "logic/world/StaticBatchStream.h"
#include "logic/world/StaticMeshBatchData.h"
#include "logic/world/StaticMeshBatchStream.h"

#include <cstdint>
#include <map>
#include <optional>

namespace ZEPH
{
class ModelEntity;
}

namespace QUADRON
{
// The world's merged static batches of parts (by name) and of mesh parts, per map: read once
// from the map's "part.batch" and "meshPart.batch", rebuilt and written by the editor's save.
// Main thread only.
class StaticBatchManager
{
public:
    static constexpr float MeshBatchReach = 300.0f;

    // Batch files lie under the game's folder (or gameRoot), "map/" and the map's name.
    StaticBatchManager() = default;
    explicit StaticBatchManager(ZEPH::String gameRoot) : m_gameRoot(std::move(gameRoot)) {}

    // Read from the map's file on the first call only, also when it is missing.
    StaticBatchTable& getStaticBatchData(const ZEPH::String& mapName);
    StaticMeshBatchList& getStaticMeshBatchData(const ZEPH::String& mapName);
    void loadStaticBatchData(const ZEPH::String& mapName);
    void loadStaticMeshBatchData(const ZEPH::String& mapName);

    // Empties both of the map's lists; they are not read again.
    void clearMapBatches(const ZEPH::String& mapName);
    void addPartToBatch(const ZEPH::String& mapName, const ZEPH::String& batchName, const StaticBatchPartInput& part);
    // Into a batch of the same key within MeshBatchReach, one that already packs the part's
    // textures first, else a new one. Whether the part was batched.
    bool addMeshPartToBatches(const ZEPH::String& mapName, ZEPH::ModelEntity& entity,
                              const StaticMeshPlacement& placement, const StaticMeshBatchKey& key);
    void finishMeshBatches(const ZEPH::String& mapName);

    bool saveStaticBatchData(const ZEPH::String& mapName, const StaticBatchTable& table) const;
    bool saveStaticMeshBatchData(const ZEPH::String& mapName, const StaticMeshBatchList& list) const;
    // Every map whose lists were touched, in ascending name order: part batches, then mesh ones.
    void saveAll() const;

    // The save pass's batcher, which names the batches written.
    AutoStaticBatch& getAutoStaticBatch() { return m_gameBatch; }
    AutoStaticBatch& getEditorAutoStaticBatch() { return m_editorBatch; }

    ZEPH::String batchFilePath(const ZEPH::String& mapName, const char* fileName) const;

private:
    ZEPH::String gameRoot() const;

    std::optional<ZEPH::String> m_gameRoot;
    std::map<ZEPH::String, StaticBatchTable> m_partBatches;
    std::map<ZEPH::String, StaticMeshBatchList> m_meshBatches;
    AutoStaticBatch m_editorBatch;
    AutoStaticBatch m_gameBatch;
};
}
