/*
 * Supplies the terrain's save with the batch of each shape in its scene. The automatic batching,
 * the collection and the final reading share the world's batch manager and the scene's mesh parts,
 * so their order matters.
 */
#include "logic/nodes/TerrainEngineSave.h"

#include "logic/csg/CSGShape.h"
#include "logic/csg/MeshPart.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/SceneStaticBatches.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/world/StaticBatchManager.h"
#include "logic/world/World.h"

#include <vector>

namespace QUADRON
{
namespace
{
const char* const BatchKey = "staticBatchNo";

void collectShapeBatches(Instance& node, const AutoStaticBatch& batch, std::vector<EngineSaveParams>& out)
{
    for (Instance* child : node.getAllChild())
    {
        if (CSGShape* shape = CSGShape::castToCSGShape(child))
        {
            EngineSaveParams item;
            item.instanceID = shape->getInstanceID();
            item.key = BatchKey;
            MeshPart* meshPart = MeshPart::castToMeshPart(shape);
            // A mesh part carries its batch number itself, set during the collection; other shapes
            // are looked up by instance id in the automatic batching.
            item.value = meshPart != nullptr ? meshPart->getStaticBatchNo() : batch.getBatchName(item.instanceID);
            out.push_back(std::move(item));
        }
        collectShapeBatches(*child, batch, out);
    }
}

std::vector<EngineSaveParams> saveSceneBatches(VoxelTerrain& terrain)
{
    World* world = World::get();
    Scene* scene = terrain.getScene();
    Instance* root = scene != nullptr ? scene->getRoot() : nullptr;
    // Without a world, a scene or a root there is nothing to batch, and the terrain gets an empty
    // list.
    if (world == nullptr || root == nullptr)
        return {};
    StaticBatchManager& manager = world->getStaticBatchManager();
    AutoStaticBatch& game = manager.getAutoStaticBatch();
    game.clear();
    game.addTree(root, true);
    // The names have to be rebuilt before the collection, which looks up each part's batch by
    // them.
    game.rebuildForSave();
    collectStaticBatches(*scene, terrain.m_name);
    manager.saveAll();
    std::vector<EngineSaveParams> saved;
    // Read after the collection, because that is what clears and sets the mesh parts' numbers.
    collectShapeBatches(*root, game, saved);
    // The editor draws from batches of its own, built afresh after the save.
    manager.getEditorAutoStaticBatch().rebuild();
    return saved;
}
}

void installTerrainEngineSave()
{
    VoxelTerrain::setEngineSaveHook(&saveSceneBatches);
}
}
