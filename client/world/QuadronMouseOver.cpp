#include "client/world/Quadron.h"

#include "client/blockrender/RenderWorldFrame.h"
#include "client/entity/EntityClient.h"
#include "client/scene/SceneManagerClient.h"
#include "client/world/ActorMeshPick.h"
#include "client/world/MainCamera.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/PersonViews.h"
#include "client/world/PickCellWalk.h"
#include "client/world/WorldClient.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Box.h"
#include "engine/math/Math.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/Chunk.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/world/GameSettings.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
constexpr float DefaultReachDistance = 6.5f;
// The farthest a screen pick walks the block cells. No block the client draws lies past the
// farthest render range, and every cell is a chunk lookup that reads or makes the chunk: a
// script's distance or reach of millions cost seconds a pick, and the mouse-over picks every tick.
constexpr float MaxBlockWalk = static_cast<float>(GameSettings::MaxRenderRange);

ZEPH::Vector3 blockWalkEnd(const ZEPH::Ray& ray, float distance)
{
    return ray.getPoint(std::min(distance, MaxBlockWalk));
}
constexpr std::int32_t HiddenMouseState = 2;
constexpr std::int32_t EditorSelectMask = 2;

template <typename T>
bool listed(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool isUnsetPosition(const ZEPH::Vector3& p)
{
    return p.x == Object::UnsetComponent || p.y == Object::UnsetComponent || p.z == Object::UnsetComponent;
}

void copyBlockPos(std::int32_t (&to)[3], const BlockPos& from)
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

// The cell of a node's position, lifted a little so that a node standing on a block is in the
// cell above it.
BlockPos cellOfNode(const ZEPH::Vector3& p)
{
    return {ZEPH::Math::FloorToInt(p.x), ZEPH::Math::FloorToInt(p.y + 0.001f),
            ZEPH::Math::FloorToInt(p.z)};
}

bool intersectCellCube(const ZEPH::Ray& ray, const BlockPos& cell, float& distance, ZEPH::RayHit& hit)
{
    const ZEPH::Vector3 low(static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z));
    return ray.intersectBox(ZEPH::Box(low, low + ZEPH::Vector3(1.0f, 1.0f, 1.0f)), distance, hit);
}

// The nearest block collider a pick's walk has hit so far.
struct BlockHit
{
    bool found = false;
    BlockPos cell;
    RayTestResult hit;
};

// The ray against a shape placed at the cell (local is the shape's place inside the cell), as
// that cell's collider, kept in nearest when nearer than what it holds; a cell whose block has no
// collider reports nothing. Answers whether nearest holds a hit.
bool rayTestCellShape(PhysicsWorld& physics, const ZEPH::Ray& ray, float length, const BlockPos& cell,
                      const btCollisionShape* shape, btTransform local, BlockHit& nearest)
{
    ClosestCollisionTest<RayTestCallback> test;
    test.m_collisionFilterGroup = 1;
    test.m_collisionFilterMask = -1;
    local.getOrigin() += btVector3(btScalar(cell.x), btScalar(cell.y), btScalar(cell.z));
    physics.rayTestBlock(ray, length, cell, shape, local, test);
    if (test.hit && (!nearest.found || test.result.hitFraction < nearest.hit.hitFraction))
    {
        nearest.found = true;
        nearest.cell = cell;
        nearest.hit = test.result;
    }
    return nearest.found;
}

// The unit cube of a shape-less block hit in the force-pick mode, kept beside the physics walk.
struct CubeCandidate
{
    bool found = false;
    float distance = std::numeric_limits<float>::infinity();
    ScreenRayTestResult result;
};

// The instance test of the screen pick: blocks never answer, and what the exclusion lists,
// the view entity and the hit rules refuse is passed through.
class ScreenPickCallback : public ClosestCollisionTest<RayTestCallback>
{
public:
    ScreenPickCallback(const std::vector<std::int32_t>& excludedEntityIds,
                       const std::vector<ZEPH::String>& excludedScriptNames,
                       const std::vector<std::int64_t>& excludedRuntimeIds, const Entity* viewEntity)
        : m_excludedEntityIds(excludedEntityIds)
        , m_excludedScriptNames(excludedScriptNames)
        , m_excludedRuntimeIds(excludedRuntimeIds)
        , m_pViewEntity(viewEntity)
    {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
        needsBlocks = false;
    }

    bool needsCollisionWithBlock(const BlockPos&, btBroadphaseProxy*) const override { return false; }
    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        return instance != nullptr && accepts(*instance);
    }

private:
    bool accepts(Instance& instance) const
    {
        if (listed(m_excludedRuntimeIds, instance.getRuntimeID()))
            return false;
        if (const BasePart* part = BasePart::fromInstance(&instance))
            return part->getSelectable();
        auto* object = dynamic_cast<Object*>(&instance);
        if (object != nullptr && object->asEntity() == nullptr)
            return object->asDropItem() != nullptr;
        if (object != nullptr)
        {
            const Entity* entity = object->asEntity();
            if (listed(m_excludedEntityIds, entity->getObjID()))
                return false;
            return entity != m_pViewEntity && entity->isCanMouseHit && entity->curHp > 0.0f &&
                   entity->getSelectable() && !entity->isRemoved() && entity->getMap() != nullptr &&
                   !isUnsetPosition(entity->getPosition());
        }
        if (listed(m_excludedScriptNames, instance.getScriptName()))
            return false;
        if (const auto* node = dynamic_cast<const MovableNode*>(&instance))
            return node->getSelectable();
        return true;
    }

    const std::vector<std::int32_t>& m_excludedEntityIds;
    const std::vector<ZEPH::String>& m_excludedScriptNames;
    const std::vector<std::int64_t>& m_excludedRuntimeIds;
    const Entity* m_pViewEntity;
};

// The block ids along a pick's walk, which stays in one chunk for many cells: each chunk is
// looked up once.
class WalkBlockIds
{
public:
    explicit WalkBlockIds(MapInstance& map)
        : m_map(map)
    {
    }

    std::uint32_t at(const BlockPos& cell)
    {
        const ChunkPos pos = chunkPosOf(cell);
        if (!m_bLooked || !(pos == m_chunkPos))
        {
            m_pChunk = m_map.getChunk(pos);
            m_chunkPos = pos;
            m_bLooked = true;
        }
        return m_pChunk != nullptr ? m_pChunk->getBlockId(packBlockPos(cell)) : 0;
    }

private:
    MapInstance& m_map;
    ChunkPos m_chunkPos;
    Chunk* m_pChunk = nullptr;
    bool m_bLooked = false;
};

bool insideCellCube(const ZEPH::Vector3& p, const BlockPos& cell)
{
    // The hit lies on the collider's surface, so a point on the cube's face counts as inside.
    constexpr float Slack = 1e-4f;
    const auto within = [](float v, std::int32_t low) {
        return v >= static_cast<float>(low) - Slack && v <= static_cast<float>(low) + 1.0f + Slack;
    };
    return within(p.x, cell.x) && within(p.y, cell.y) && within(p.z, cell.z);
}

// The face of a cell a surface normal points out of: its dominant axis, x before y before z on
// a tie; none for a zero normal.
ZEPH::Vector3 cellFaceOf(const ZEPH::Vector3& normal)
{
    const ZEPH::Vector3 size = normal.absolute();
    if (size.x == 0.0f && size.y == 0.0f && size.z == 0.0f)
        return ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    if (size.x >= size.y && size.x >= size.z)
        return ZEPH::Vector3(normal.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    if (size.y >= size.z)
        return ZEPH::Vector3(0.0f, normal.y > 0.0f ? 1.0f : -1.0f, 0.0f);
    return ZEPH::Vector3(0.0f, 0.0f, normal.z > 0.0f ? 1.0f : -1.0f);
}

// The result of a hit on an object's or part's box, unless the cube candidate lies nearer.
void fillFromBlockHit(ScreenRayTestResult& result, const ZEPH::Ray& ray, const BlockPos& cell,
                      const RayTestResult& hit, const CubeCandidate& cube)
{
    float distance = std::numeric_limits<float>::infinity();
    ZEPH::RayHit face;
    intersectCellCube(ray, cell, distance, face);
    if (cube.found && cube.distance < distance)
    {
        result = cube.result;
        return;
    }
    result.hitBlock = true;
    copyBlockPos(result.blockPos, cell);
    result.hitPos = hit.position;
    result.normal = hit.normal;
    // A collider standing out of its cell's cube was touched on a face the cube has not there
    // (or the ray misses the cube): the side is the face the touched surface faces.
    if (!insideCellCube(hit.position, cell))
        result.sideNormal = cellFaceOf(hit.normal);
    else
        result.sideNormal = face.hit ? face.normal : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}
}

float Quadron::getReachDistance() const
{
    float reach = 0.0f;
    if (viewEntity != nullptr)
        reach = viewEntity->prop.reachDistance;
    else
        reach = reachDistance != 0.0f ? reachDistance : DefaultReachDistance;
    return reach > 0.0f ? reach : 1.0f;
}

std::int32_t Quadron::getPersonView() const
{
    return gameSettings != nullptr ? gameSettings->viewModeConfig.getViewMode() : 0;
}

ScreenRayTestResult Quadron::rayTestOnScreen(const ZEPH::Vector2& screenPos, float distance,
                                             const std::vector<std::int32_t>& excludedEntityIds,
                                             const ZEPH::String& meshFilter,
                                             const std::vector<ZEPH::String>& excludedScriptNames,
                                             const std::vector<std::int64_t>& excludedRuntimeIds)
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::rayTestOnScreen");
    ScreenRayTestResult result;
    if (!(distance > 0.0f))
        distance = 2.0f * getReachDistance();
    ZEPH::Ray ray;
    if (world == nullptr || curMap == nullptr || !mainCameraRay(screenPos, ray))
        return result;
    PhysicsWorld& physics = curMap->getPhysicsWorld();
    BlockConfigManager* blocks = world->getBlockConfigManager();
    const bool forcePick = gameSettings != nullptr && gameSettings->forcePickBlock;
    const bool editing = world->checkEditor(-1);
    // Outside the editor a click goes through click-penetrable blocks unless either side
    // forbids it; without a player no block is picked at all.
    const bool penetrable = viewEntity != nullptr && player != nullptr && player->prop.ignoreClickPenetrate == 0 &&
                            viewEntity->prop.disablePenetrate <= 0;

    CubeCandidate cube;
    BlockHit block;
    if (!useVoxelTerrain && blocks != nullptr && (editing || player != nullptr))
    {
        // On the stack for the walk: the force-pick mode tests every cell as a whole cube.
        btBoxShape cellBox(btVector3(0.5f, 0.5f, 0.5f));
        const btTransform cellBoxPlace(btQuaternion::getIdentity(), btVector3(0.5f, 0.5f, 0.5f));
        WalkBlockIds ids(*curMap);
        walkPickCells(ray.origin, blockWalkEnd(ray, distance), [&](const BlockPos& cell, bool crossed) {
            // Air has no collider and no cube: nothing in its cell can answer.
            const std::uint32_t id = ids.at(cell);
            if (id == 0)
                return block.found;
            const std::shared_ptr<BlockConfig> config = blocks->getConfig(static_cast<std::int32_t>(id), false);
            if (config == nullptr || (!editing && config->clickPenetrate && penetrable))
                return block.found;
            if (forcePick)
            {
                // A whole cube stands in its own cell only.
                if (!crossed)
                    return block.found;
                float along = 0.0f;
                ZEPH::RayHit face;
                if (!cube.found && intersectCellCube(ray, cell, along, face))
                {
                    cube.found = true;
                    cube.distance = along;
                    cube.result.hitBlock = true;
                    copyBlockPos(cube.result.blockPos, cell);
                    cube.result.hitPos = face.point;
                    cube.result.normal = face.normal;
                    cube.result.sideNormal = face.normal;
                }
                return rayTestCellShape(physics, ray, distance, cell, &cellBox, cellBoxPlace, block);
            }
            if (config->collider.hasShape())
                return rayTestCellShape(physics, ray, distance, cell, config->collider.shape.get(),
                                        config->collider.getTransform(), block);
            return block.found;
        });
    }
    const float length = block.found ? distance * block.hit.hitFraction : distance;

    ScreenPickCallback instances(excludedEntityIds, excludedScriptNames, excludedRuntimeIds, viewEntity);
    physics.rayTest(ray, length, instances);
    const bool instanceHit = instances.hit && instances.result.target.getKind() == TestTarget::InstanceTarget;
    if (!instanceHit)
    {
        if (block.found)
            fillFromBlockHit(result, ray, block.cell, block.hit, cube);
        else if (cube.found)
            result = cube.result;
        return result;
    }

    const RayTestResult& onInstance = instances.result;
    // The hit names the instance by its instance id; the result by its runtime id (0 when gone).
    QUADRON::Instance* instance = onInstance.target.findInstance();
    const std::int64_t runtimeId = instance != nullptr ? instance->getRuntimeID() : 0;
    auto* object = dynamic_cast<Object*>(instance);
    BasePart* part = BasePart::fromInstance(instance);
    if (object != nullptr)
    {
        float along = std::numeric_limits<float>::infinity();
        ZEPH::RayHit face;
        ray.intersectBox(object->getBoundingBox(), along, face);
        if (cube.found && cube.distance < along)
            result = cube.result;
        else
        {
            result.hitEntity = true;
            result.entityId = object->getObjID();
            result.hitPos = onInstance.position;
            result.normal = onInstance.normal;
            result.sideNormal = face.hit ? face.normal : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
        }
        ActorMeshHit mesh;
        const auto* entity = dynamic_cast<const EntityClient*>(object);
        if (rayTraceMesh && entity != nullptr && ActorMeshPick::rayTestMesh(*entity, ray, meshFilter, mesh))
        {
            result.bodyPartName = mesh.bodyPartName;
            result.meshName = mesh.meshName;
            result.hitPos = mesh.point;
            result.meshBoxMin = mesh.boxMin;
            result.meshBoxMax = mesh.boxMax;
        }
    }
    else if (part != nullptr)
    {
        float along = 0.0f;
        ZEPH::RayHit face;
        ray.intersectBox(part->getWorldAABB(false), along, face);
        result.hitPart = true;
        result.partId = part->getRuntimeID();
        result.hitPos = onInstance.position;
        result.normal = onInstance.normal;
        result.sideNormal = face.hit ? face.normal : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    }
    else
    {
        if (instance != nullptr && instance->isA("VoxelTerrain"))
            result.hitTerrain = true;
        else
        {
            result.hitInstance = true;
            result.instanceId = runtimeId;
        }
        result.hitPos = onInstance.position;
        result.normal = onInstance.normal;
    }
    return result;
}

ScreenRayTestResult Quadron::rayTestOnScreenInEditor(const ZEPH::Vector2& screenPos, float distance)
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::rayTestOnScreenInEditor");
    ScreenRayTestResult result;
    if (!(distance > 0.0f))
        distance = 2.0f * getReachDistance();
    ZEPH::Ray ray;
    if (world == nullptr || !mainCameraRay(screenPos, ray))
        return result;
    ZEPH::RayHit pick;
    for (Entity* entity : world->getAllEntity())
    {
        const auto* client = dynamic_cast<const EntityClient*>(entity);
        if (client == nullptr || !client->isCanMouseHit || !ActorMeshPick::actorUnderScreenPoint(*client, screenPos, pick))
            continue;
        result.hitEntity = true;
        result.entityId = client->getObjID();
        copyBlockPos(result.blockPos, cellOfNode(client->getPosition()));
        result.sideNormal = pick.normal;
        result.hitPos = client->getPosition();
        break;
    }
    if (auto* scenes = dynamic_cast<SceneManagerClient*>(world->getSceneManager()))
    {
        for (MovableNode* node : scenes->pickScreenPoint(screenPos.x, screenPos.y, pick))
        {
            if (!node->getSelectable())
                continue;
            result.hitPart = true;
            result.partId = node->getRuntimeID();
            copyBlockPos(result.blockPos, cellOfNode(node->getPosition()));
            result.sideNormal = pick.normal;
            result.hitPos = node->getPosition();
            return result;
        }
    }
    BlockConfigManager* blocks = world->getBlockConfigManager();
    if (curMap == nullptr || blocks == nullptr || useVoxelTerrain)
        return result;
    PhysicsWorld& physics = curMap->getPhysicsWorld();
    const bool forcePick = gameSettings != nullptr && gameSettings->forcePickBlock;
    bool cubeHit = false;
    float cubeDistance = 0.0f;
    BlockHit block;
    WalkBlockIds ids(*curMap);
    walkPickCells(ray.origin, blockWalkEnd(ray, distance), [&](const BlockPos& cell, bool crossed) {
        const std::uint32_t id = ids.at(cell);
        if (id == 0)
            return block.found || cubeHit;
        const std::shared_ptr<BlockConfig> config = blocks->getConfig(static_cast<std::int32_t>(id), false);
        if (config == nullptr)
            return block.found || cubeHit;
        if (config->collider.hasShape())
            return rayTestCellShape(physics, ray, distance, cell, config->collider.shape.get(),
                                    config->collider.getTransform(), block) ||
                   cubeHit;
        float along = 0.0f;
        ZEPH::RayHit face;
        // A whole cube stands in its own cell only.
        if (!forcePick || !crossed || !intersectCellCube(ray, cell, along, face))
            return block.found || cubeHit;
        result.hitBlock = true;
        copyBlockPos(result.blockPos, cell);
        result.sideNormal = face.normal;
        result.hitPos = face.point;
        cubeHit = true;
        cubeDistance = along;
        return true;
    });
    // The collider of the cell below a cube's may stand into the cube's cell, in front of it.
    if (block.found && (!cubeHit || distance * block.hit.hitFraction < cubeDistance))
        fillFromBlockHit(result, ray, block.cell, block.hit, CubeCandidate{});
    return result;
}

MouseOverInfo& Quadron::getMouseOver()
{
    refreshMouseOver();
    return mouseOverInfo;
}

void Quadron::refreshMouseOver()
{
    MouseOverInfo& record = mouseOverInfo;
    if (world == nullptr || world->getTickCount() == record.pickTick)
        return;
    record.reset();
    ++record.refreshCount;
    if (curMap == nullptr || world->disableGetMouseOver || (renderWorld != nullptr && renderWorld->isViewDebug()) ||
        getPersonView() == PersonViews::Front)
        return;
    // Timed here, not around the refresh: every frame refreshes, few of them pick.
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::getMouseOver");
    const bool timed = ZEPH::CPUTimer::IsActive();
    if (timed)
        ZEPH::CPUTimer::Begin("getMouseOver");
    pickUnderMouse(record);
    if (timed)
        ZEPH::CPUTimer::End();
}

void Quadron::pickUnderMouse(MouseOverInfo& record)
{
    const bool editing = world->checkEditor(-1);
    ZEPH::Vector2 screen = gameSettings != nullptr ? gameSettings->getMouseMoveDelta() : ZEPH::Vector2(0.0f, 0.0f);
    const auto& mouseState = applicationHooks().mouseState;
    if (!editing && mouseState && mouseState() == HiddenMouseState)
        screen = screenCentre;
    const float distance = 2.0f * getReachDistance();
    const ScreenRayTestResult result = world->checkEditor(EditorSelectMask)
                                           ? rayTestOnScreenInEditor(screen, distance)
                                           : rayTestOnScreen(screen, distance, {}, ZEPH::String(), {}, {});
    // A pick that ran is not repeated within the tick, whatever it found.
    record.pickTick = world->getTickCount();
    if (result.hitEntity)
    {
        Object* object = curMap->findObject(result.entityId);
        if (object == nullptr)
            return;
        if (object->asDropItem() != nullptr)
        {
            record.kind = MouseOverInfo::Item;
            record.itemId = object->getObjID();
            record.worldPos = object->getPosition();
        }
        else if (object->asEntity() != nullptr)
        {
            record.kind = MouseOverInfo::EntityKind;
            record.entityId = object->getObjID();
            record.worldPos = result.hitPos;
        }
        else
            return;
        record.partId = 0;
    }
    else if (result.hitPart)
    {
        record.kind = MouseOverInfo::Part;
        record.partId = result.partId;
        record.worldPos = result.hitPos;
    }
    else if (result.hitBlock)
    {
        record.kind = MouseOverInfo::Block;
        for (int i = 0; i < 3; ++i)
            record.blockPos[i] = result.blockPos[i];
        record.partId = 0;
        record.worldPos = result.hitPos;
    }
    else
        return;
    record.hit = true;
    record.normal = result.normal;
    record.sideNormal = result.sideNormal;
}

void Quadron::resetMouseOverInfo(std::int32_t objectId)
{
    MouseOverInfo& record = mouseOverInfo;
    if ((record.kind == MouseOverInfo::EntityKind && record.entityId == objectId) ||
        (record.kind == MouseOverInfo::Item && record.itemId == objectId))
        record.reset();
}

Entity* Quadron::getMouseOverEntity() const
{
    if (mouseOverInfo.kind != MouseOverInfo::EntityKind || curMap == nullptr)
        return nullptr;
    Object* object = curMap->findObject(mouseOverInfo.entityId);
    return object != nullptr ? object->asEntity() : nullptr;
}

DropItem* Quadron::getMouseOverItem() const
{
    if (mouseOverInfo.kind != MouseOverInfo::Item || curMap == nullptr)
        return nullptr;
    Object* object = curMap->findObject(mouseOverInfo.itemId);
    return object != nullptr ? object->asDropItem() : nullptr;
}

QUADRON::Instance* Quadron::getMouseOverPart() const
{
    return mouseOverInfo.kind == MouseOverInfo::Part ? QUADRON::Instance::getByRuntimeId(mouseOverInfo.partId) : nullptr;
}
}
