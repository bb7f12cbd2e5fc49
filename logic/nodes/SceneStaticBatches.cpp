#include "logic/nodes/SceneStaticBatches.h"

#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/texture/BatchType.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/Part.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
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
constexpr float MaxSquaredDiagonal = 90000.0f;
constexpr std::uint32_t MaxMeshVertices = 5000;
constexpr float BatchedGrey = 0.6f;

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

std::uint32_t channel(float value)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t packColour(const ZEPH::Color& colour)
{
    return channel(colour.a) << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

void collectPart(StaticBatchManager& batches, const ZEPH::String& mapName, const ZEPH::String& batchName,
                 CSGShape& shape)
{
    if (batches.getAutoBatch().isEditing(shape.getInstanceID()) || shape.getSurfaces().empty())
        return;
    const CSGShape::SurfaceData& surface = shape.getSurfaces().back();
    StaticBatchPartRecord record;
    record.positions = &surface.positions;
    record.normals = &surface.normals;
    record.indices = &surface.indices;
    record.uv3s = &surface.uv3s;
    record.world = &shape.getWorldTransform();
    record.colour = packColour(shape.getColor());
    record.textureIndex = shape.getMaterialTextureIndex();
    record.materialOffset = shape.getUV();
    if (PartOperation* operation = PartOperation::castToPartOperation(&shape))
    {
        record.shapeKind = 7;
        record.textureScale = operation->getMaterialScale();
    }
    else
    {
        record.shapeKind = static_cast<Part&>(shape).shape();
        record.textureScale = shape.getScale();
    }
    batches.addPart(mapName, batchName, record);
}

// The engine version's ranges in which only anchored, or only statically batched, mesh parts
// join the batches.
bool versionAdmits(const MeshPart& part)
{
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

void collectMeshPart(StaticBatchManager& batches, const ZEPH::String& mapName, MeshPart& part)
{
    ZEPH::ModelEntity* entity = part.getModelEntity();
    const ZEPH::Mesh* mesh = entity != nullptr ? entity->getMesh(0) : nullptr;
    if (mesh == nullptr || mesh->getSubMeshCount() == 0 || part.getAlpha() < 1.0f)
        return;
    const ZEPH::Box box = part.getWorldAABB(false);
    const ZEPH::Vector3 diagonal = box.getSize();
    if (diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z > MaxSquaredDiagonal ||
        vertexCount(*mesh) > MaxMeshVertices)
        return;
    const ZEPH::Vector4& brightness = entity->getBrightness();
    if (brightness.x != 1.0f || brightness.y != 1.0f || brightness.z != 1.0f)
        return;
    // The grey as the packed colour gives it back.
    const float grey = static_cast<float>(channel(BatchedGrey)) / 255.0f;
    entity->setBrightness(ZEPH::Vector4(grey, grey, grey, 1.0f));
    const ZEPH::Transform& world = part.getWorldTransform();
    StaticBatchMeshPlacement placement;
    placement.rotation = world.basis;
    placement.position = world.xformPoint(part.getMeshOffset());
    StaticBatchMeshRecord record;
    record.bloom = part.getBloom();
    record.materialColour = part.getColor();
    record.discardAlpha = part.getDiscardAlpha();
    const ZEPH::Vector4& shown = entity->getBrightness();
    record.entityColour = ZEPH::Color(shown.x, shown.y, shown.z, shown.w);
    record.useTextureAlpha = part.getUseTextureAlpha();
    if (batches.addMeshPart(mapName, entity, placement, record))
        part.setStaticBatchNo("1");
}

void walk(Instance& node, StaticBatchManager& batches, const ZEPH::String& mapName)
{
    const std::vector<Instance*> children(node.getAllChild().begin(), node.getAllChild().end());
    for (Instance* child : children)
    {
        if (CSGShape* shape = CSGShape::castToCSGShape(child))
        {
            const ZEPH::String batchName = batches.getAutoBatch().getBatchName(shape->getInstanceID());
            MeshPart* meshPart = MeshPart::castToMeshPart(shape);
            if (!batchName.empty() && (Part::castToPart(shape) != nullptr || PartOperation::castToPartOperation(shape)))
                collectPart(batches, mapName, batchName, *shape);
            else if (meshPart != nullptr)
            {
                meshPart->setStaticBatchNo(ZEPH::String());
                if (versionAdmits(*meshPart))
                    collectMeshPart(batches, mapName, *meshPart);
            }
        }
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
    batches.clearBatches(mapName);
    walk(*scene.getRoot(), batches, mapName);
    batches.finishMeshBatches(mapName);
}
}
