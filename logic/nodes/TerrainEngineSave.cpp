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

AutoStaticBatchSaveSteps& saveSteps()
{
    static AutoStaticBatchSaveSteps s_steps;
    return s_steps;
}

void runStep(const std::function<void(AutoStaticBatch&)>& step, AutoStaticBatch& batch)
{
    if (step)
        step(batch);
}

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
    if (world == nullptr || root == nullptr)
        return {};
    StaticBatchManager& manager = world->getStaticBatchManager();
    AutoStaticBatch& batch = manager.getAutoStaticBatch();
    const AutoStaticBatchSaveSteps& steps = saveSteps();
    runStep(steps.clearAll, batch);
    if (steps.addSubtree)
        steps.addSubtree(batch, *root, true);
    runStep(steps.rebuildBatches, batch);
    collectStaticBatches(*scene, terrain.m_name);
    manager.saveAll();
    std::vector<EngineSaveParams> saved;
    collectShapeBatches(*root, batch, saved);
    runStep(steps.refreshBatches, batch);
    return saved;
}
}

void setAutoStaticBatchSaveSteps(AutoStaticBatchSaveSteps steps)
{
    saveSteps() = std::move(steps);
}

void installTerrainEngineSave()
{
    VoxelTerrain::setEngineSaveHook(&saveSceneBatches);
}
}
