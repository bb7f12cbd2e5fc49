/*
 * Keeps the part batches and mesh-part batches of each map in memory, fills them through the
 * stream classes on first access and writes them back the same way. The two maps keyed by map name
 * are the shared state, and the presence of an entry, not its contents, marks a map as loaded. A
 * rebuild runs in order: clearMapBatches, the add calls, finishMeshBatches once, then a save,
 * since uv0 is mapped into the atlas only in that last step before saving.
 */
#include "logic/world/StaticBatchManager.h"

#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/resource/ResourceRootPaths.h"

#include <algorithm>

namespace QUADRON
{
// A root given to the constructor wins, even an empty one. With neither that nor current resource
// roots, batch paths turn out relative, such as "map/forest/part.batch".
ZEPH::String StaticBatchManager::gameRoot() const
{
    if (m_gameRoot)
        return *m_gameRoot;
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    return roots != nullptr ? roots->getGamePath() : ZEPH::String();
}

ZEPH::String StaticBatchManager::batchFilePath(const ZEPH::String& mapName, const char* fileName) const
{
    // No separator is added after the root, so it has to end in one: "game/" and "forest" give
    // "game/map/forest/part.batch".
    return gameRoot() + "map/" + mapName + "/" + fileName;
}

StaticBatchTable& StaticBatchManager::getStaticBatchData(const ZEPH::String& mapName)
{
    // The load creates the entry through operator[] even when there is no file, so this test fails
    // just once. An entry made by addPartToBatch or clearMapBatches counts as loaded too.
    if (m_partBatches.find(mapName) == m_partBatches.end())
        loadStaticBatchData(mapName);
    return m_partBatches[mapName];
}

StaticMeshBatchList& StaticBatchManager::getStaticMeshBatchData(const ZEPH::String& mapName)
{
    if (m_meshBatches.find(mapName) == m_meshBatches.end())
        loadStaticMeshBatchData(mapName);
    return m_meshBatches[mapName];
}

void StaticBatchManager::loadStaticBatchData(const ZEPH::String& mapName)
{
    StaticBatchStream(batchFilePath(mapName, "part.batch"), gameRoot()).readData(m_partBatches[mapName]);
    ZEPH_LOG_DEBUG("StaticBatchManager::loadStaticBatchData load mesh file success");
}

// Mesh batches have no name to match on, so a second direct call adds the file's batches again,
// where loadStaticBatchData replaces those of the same name.
void StaticBatchManager::loadStaticMeshBatchData(const ZEPH::String& mapName)
{
    StaticMeshBatchList& list = m_meshBatches[mapName];
    // Read into a list of its own: the file's batches join only what is already there.
    StaticMeshBatchList read;
    StaticMeshBatchStream(batchFilePath(mapName, "meshPart.batch"), gameRoot()).readData(read);
    std::move(read.begin(), read.end(), std::back_inserter(list));
    ZEPH_LOG_DEBUG("StaticBatchManager::loadStaticMeshBatchData load mesh file success");
}

void StaticBatchManager::clearMapBatches(const ZEPH::String& mapName)
{
    // Emptied rather than erased: the keys must stay, or the getters would read the old file
    // again.
    m_partBatches[mapName].clear();
    m_meshBatches[mapName].clear();
}

void StaticBatchManager::addPartToBatch(const ZEPH::String& mapName, const ZEPH::String& batchName,
                                        const StaticBatchPartInput& part)
{
    StaticBatchData& batch = m_partBatches[mapName][batchName];
    appendPart(batch, part);
    batch.dirty = true;
}

bool StaticBatchManager::addMeshPartToBatches(const ZEPH::String& mapName, ZEPH::ModelEntity& entity,
                                              const StaticMeshPlacement& placement, const StaticMeshBatchKey& key)
{
    const ZEPH::Mesh* mesh = entity.getMesh(0);
    if (mesh == nullptr || mesh->getSubMeshCount() == 0)
        return false;
    // Checked before any batch is tried, because one nameless sub-mesh makes appendMeshPart refuse
    // the whole model in each of them.
    const ZEPH::StringVector& names = mesh->getDiffuseNames();
    if (names.size() < mesh->getSubMeshCount() ||
        std::any_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(mesh->getSubMeshCount()),
                    [](const ZEPH::String& name) { return name.empty(); }))
        return false;
    StaticMeshBatchList& list = m_meshBatches[mapName];
    const ZEPH::Vector3 position = placement.translation();
    std::vector<StaticMeshBatchData*> firstChoice;
    std::vector<StaticMeshBatchData*> secondChoice;
    for (const std::unique_ptr<StaticMeshBatchData>& batch : list)
    {
        // A batch whose key is not set yet takes any material, and gets its key from the first
        // part it accepts below.
        if (batch->key.keySet && !batch->key.sameMaterial(key))
            continue;
        // The anchor does not move as parts join, so a batch cannot creep across the map: with the
        // anchor at x = 0, a part at 299 may join and one at 300 may not.
        if ((batch->anchor - position).length() >= MeshBatchReach)
            continue;
        const std::vector<ZEPH::String>& packed = batch->atlas.imageNames;
        const bool allPacked =
            std::all_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(mesh->getSubMeshCount()),
                        [&](const ZEPH::String& name) {
                            return std::find(packed.begin(), packed.end(), name) != packed.end();
                        });
        (allPacked ? firstChoice : secondChoice).push_back(batch.get());
    }
    // The first batch that accepts the part wins. A refusal, for instance by a full batch, leaves
    // that batch's geometry unchanged, so the next can be tried.
    for (const std::vector<StaticMeshBatchData*>* choices : {&firstChoice, &secondChoice})
        for (StaticMeshBatchData* batch : *choices)
            if (appendMeshPart(*batch, entity, placement))
            {
                if (!batch->key.keySet)
                {
                    batch->key = key;
                    batch->key.keySet = true;
                }
                return true;
            }
    auto created = std::make_unique<StaticMeshBatchData>();
    // Even an empty batch can refuse, for a model over the size limits or a uv0 outside 0 to 1;
    // nothing is added to the list then.
    if (!appendMeshPart(*created, entity, placement))
        return false;
    created->key = key;
    created->key.keySet = true;
    created->anchor = position;
    list.push_back(std::move(created));
    return true;
}

void StaticBatchManager::finishMeshBatches(const ZEPH::String& mapName)
{
    for (const std::unique_ptr<StaticMeshBatchData>& batch : m_meshBatches[mapName])
        batch->applyAtlas();
}

bool StaticBatchManager::saveStaticBatchData(const ZEPH::String& mapName, const StaticBatchTable& table) const
{
    return StaticBatchStream(batchFilePath(mapName, "part.batch"), gameRoot()).writeData(table);
}

bool StaticBatchManager::saveStaticMeshBatchData(const ZEPH::String& mapName, const StaticMeshBatchList& list) const
{
    return StaticMeshBatchStream(batchFilePath(mapName, "meshPart.batch"), gameRoot()).writeData(list);
}

void StaticBatchManager::saveAll() const
{
    // A failed write does not stop the remaining maps from being saved.
    for (const auto& [mapName, table] : m_partBatches)
        saveStaticBatchData(mapName, table);
    for (const auto& [mapName, list] : m_meshBatches)
        saveStaticMeshBatchData(mapName, list);
}
}
