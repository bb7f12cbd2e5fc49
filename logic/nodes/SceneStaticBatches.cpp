/*
 * Walks a scene's tree for one map and feeds its shapes to the world's static batch manager. Parts
 * and part operations go in under the name the automatic batching holds for them, while mesh parts
 * must first pass the engine version's rules and limits on opacity, size, vertices and brightness.
 * Batch names are read here and not made, so the automatic batching has to be built beforehand. A
 * mesh part that was accepted carries the batch number "1" afterwards.
 */
#include "logic/nodes/SceneStaticBatches.h"

#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/texture/BatchType.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/Part.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/AutoStaticBatchShapeAccess.h"
#include "logic/nodes/PartOperation.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/StaticBatchManager.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// Compared with the squared diagonal, which spares a square root: the limit is a diagonal of 300
// units.
constexpr float MaxSquaredDiagonal = 90000.0f;
constexpr std::uint32_t MaxMeshVertices = 5000;
constexpr float BatchedGrey = 0.6f;

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

void collectPart(StaticBatchManager& batches, const ZEPH::String& mapName, const ZEPH::String& batchName,
                 CSGShape& shape)
{
    if (AutoStaticBatch::isEditorPart(shape.getInstanceID()) || shape.getSurfaces().empty())
        return;
    batches.addPartToBatch(mapName, batchName, staticBatchPartInput(shape));
}

// The engine version's ranges in which only anchored, or only statically batched, mesh parts
// join the batches.
bool versionAdmits(const MeshPart& part)
{
    // Both ends of a range count. Version 35000 asks for an anchored part, 25000 for the static
    // batch type, and 50000 falls in none of the ranges, so it admits the part whatever its
    // settings.
    const std::int32_t version = EngineVersionSetting::getEngineVersion();
    const bool anchorRule = inRange(version, 30000, 39999) || inRange(version, 70000, 79999);
    const bool typeRule = inRange(version, 20000, 29999) || inRange(version, 80000, 89999);
    return (!anchorRule || part.getUseAnchor()) && (!typeRule || part.getBatchType() == ZEPH::BatchType::Static);
}

std::uint32_t vertexCount(const ZEPH::Mesh& mesh)
{
    std::uint32_t count = 0;
    for (const ZEPH::SubMesh* subMesh : mesh.getSubMeshes())
        count += subMesh->getVertexCount();
    return count;
}

// The tests run from the missing mesh to the brightness, and a part that fails one is left
// unchanged; the entity is first altered after the last of them.
void collectMeshPart(StaticBatchManager& batches, const ZEPH::String& mapName, MeshPart& part)
{
    ZEPH::ModelEntity* entity = part.getModelEntity();
    const ZEPH::Mesh* mesh = entity != nullptr ? entity->getMesh(0) : nullptr;
    if (mesh == nullptr || mesh->getSubMeshCount() == 0 || part.getAlpha() < 1.0f)
        return;
    const ZEPH::Box box = part.getWorldAABB(false);
    const ZEPH::Vector3 diagonal = box.getSize();
    // The limits themselves still pass: a box of 200 by 200 by 100 gives 40000 + 40000 + 10000 =
    // 90000 and is kept, as is a mesh of exactly 5000 vertices.
    if (diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z > MaxSquaredDiagonal ||
        vertexCount(*mesh) > MaxMeshVertices)
        return;
    const ZEPH::Vector4& brightness = entity->getBrightness();
    if (brightness.x != 1.0f || brightness.y != 1.0f || brightness.z != 1.0f)
        return;
    // The grey as the packed colour gives it back.
    const float grey = static_cast<float>(packBatchColour(ZEPH::Color(BatchedGrey, 0.0f, 0.0f, 0.0f)) >> 16) / 255.0f;
    // Must come before the key is filled, since multiCalColor below is read back from the entity
    // and has to hold the grey, not the former white.
    entity->setBrightness(ZEPH::Vector4(grey, grey, grey, 1.0f));
    const ZEPH::Transform& world = part.getWorldTransform();
    StaticMeshPlacement placement;
    // The basis fills places 0 to 8 row by row, so row 1, column 2 lands in place 5; the position
    // follows in 9 to 11.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            placement.m[row * 3 + column] = world.basis[row][column];
    // The mesh offset is in the part's own space, so it goes through the world transform: the
    // placement's position is the mesh's pivot, which differs from the part's origin when the
    // offset is not zero.
    const ZEPH::Vector3 pivot = world.xformPoint(part.getMeshOffset());
    placement.m[9] = pivot.x;
    placement.m[10] = pivot.y;
    placement.m[11] = pivot.z;
    StaticMeshBatchKey key;
    key.bloom = part.getBloom();
    key.customColor = part.getColor();
    key.discardAlpha = part.getDiscardAlpha();
    const ZEPH::Vector4& shown = entity->getBrightness();
    key.multiCalColor = ZEPH::Color(shown.x, shown.y, shown.z, shown.w);
    key.useTextureAlpha = part.getUseTextureAlpha() ? 1 : 0;
    if (batches.addMeshPartToBatches(mapName, *entity, placement, key))
        part.setStaticBatchNo("1");
}

void walk(Instance& node, StaticBatchManager& batches, const ZEPH::String& mapName)
{
    // Iterates over a copy, so a change to the node's child list during the walk cannot invalidate
    // the loop.
    const std::vector<Instance*> children(node.getAllChild().begin(), node.getAllChild().end());
    for (Instance* child : children)
    {
        if (CSGShape* shape = CSGShape::castToCSGShape(child))
        {
            const ZEPH::String batchName = batches.getAutoStaticBatch().getBatchName(shape->getInstanceID());
            MeshPart* meshPart = MeshPart::castToMeshPart(shape);
            if (!batchName.empty() && (Part::castToPart(shape) != nullptr || PartOperation::castToPartOperation(shape)))
                collectPart(batches, mapName, batchName, *shape);
            else if (meshPart != nullptr)
            {
                // Cleared before the tests, so a mesh part that no longer qualifies does not keep
                // the number from an earlier collection.
                meshPart->setStaticBatchNo(ZEPH::String());
                if (versionAdmits(*meshPart))
                    collectMeshPart(batches, mapName, *meshPart);
            }
        }
        // Descends from each child whether or not it is a shape, so shapes below plain nodes are
        // found too.
        walk(*child, batches, mapName);
    }
}
}

void collectStaticBatches(Scene& scene, const ZEPH::String& mapName)
{
    World* world = World::get();
    if (world == nullptr || scene.getRoot() == nullptr)
        return;
    StaticBatchManager& batches = world->getStaticBatchManager();
    // The map's former batches go first, so that repeated saves do not pile up; the mesh batches
    // are finished only once the whole tree has been handed in.
    batches.clearMapBatches(mapName);
    walk(*scene.getRoot(), batches, mapName);
    batches.finishMeshBatches(mapName);
}
}
