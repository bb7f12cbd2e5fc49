/*
 * Decides for a path search whether the entity fits into a block cell and how the block there
 * treats it. fillFromEntity puts the entity's settings into the FinderVariable that the other
 * methods share, and collectCollideBoxes gathers the boxes of nearby entities around a node.
 * isCellFree then tests blocks, those boxes and last the physics shape, and stops at the first
 * obstacle. The settings and boxes have to be in place before isCellFree runs, since it reads both
 * without refreshing them.
 */
#include "engine/math/Math.h"
#include "logic/instance/Instance.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/PathFinder.h"
#include "logic/world/World.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <cmath>

// The cell tests of the block-grid path search: the blocks under the entity's footprint, the
// boxes of the entities it avoids and its own shape against the instances of the physics world.
namespace QUADRON
{
namespace
{
// A contact of the shape at most this far apart counts.
constexpr float ShapeContactDistance = 0.1f;
// The shape is raised this much over the cell's floor; the footprint reaches this far out.
constexpr float ShapeLift = 0.04f;
constexpr float FootprintReach = 0.01f;
// Steps and drops beyond the height of a map would only test empty cells.
constexpr std::int32_t MaxClimbOrDrop = 256;

// Ids below this are kept in the search's table; others are looked up each time.
constexpr std::uint32_t CachedBlockIds = 4096;

// What the shape test counts: no block, no object; a part the entity collides with that
// collides itself; anything else but a region.
class PathShapeContacts : public BooleanCollisionTest<ContactTestCallback>
{
public:
    explicit PathShapeContacts(const Entity& self)
        : m_self(self)
    {
        // -1 sets every filter bit, which leaves the choice to needsCollisionWithInstance. Blocks
        // are switched off because isCellFree has already tested them by id.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
        m_closestDistanceThreshold = ShapeContactDistance;
        needsBlocks = false;
    }

    bool needsCollisionWithBlock(const BlockPos&, btBroadphaseProxy*) const override { return false; }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        // A collider without an instance counts as an obstacle.
        if (instance == nullptr)
            return true;
        // Objects are left to the box test in isCellFree. That test runs only with collideEntities
        // set, so without it objects do not block a cell.
        if (dynamic_cast<const Object*>(instance) != nullptr)
            return false;
        if (const BasePart* part = BasePart::fromInstance(instance))
            return m_self.canCollideWithPart(*part) && part->getUseCollide();
        return instance->getScriptName() != "RegionPart";
    }

private:
    const Entity& m_self;
};

bool overlaps(const PathFinder::CollideBox& a, const PathFinder::CollideBox& b)
{
    return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y && a.min.z < b.max.z &&
           a.max.z > b.min.z;
}
}

// The reference may point into finder.largeIdConfig, which the next call with a large id replaces,
// so use it before asking for another block. Without a map, world or manager, or when no config is
// found, the shared default config is returned.
const BlockConfig& PathFinder::blockConfigOf(FinderVariable& finder, std::uint32_t id)
{
    static const BlockConfig s_plain;
    World* world = finder.map != nullptr ? finder.map->getWorld() : nullptr;
    BlockConfigManager* configs = world != nullptr ? world->getBlockConfigManager() : nullptr;
    if (configs == nullptr)
        return s_plain;
    if (id >= CachedBlockIds)
    {
        finder.largeIdConfig = configs->getConfig(static_cast<std::int32_t>(id), false);
        return finder.largeIdConfig != nullptr ? *finder.largeIdConfig : s_plain;
    }
    // Grows the table just far enough, so id 300 on an empty table makes 301 entries. Resizing
    // moves the shared pointers but not the configs, so references handed out earlier stay good.
    // An entry that is still null is looked up again on the next call.
    if (id >= finder.blockConfigs.size())
        finder.blockConfigs.resize(id + 1);
    std::shared_ptr<BlockConfig>& entry = finder.blockConfigs[id];
    if (entry == nullptr)
        entry = configs->getConfig(static_cast<std::int32_t>(id), false);
    return entry != nullptr ? *entry : s_plain;
}

bool PathFinder::isSwimmable(FinderVariable& finder, const BlockPos& cell)
{
    return blockVerdict(finder, cell).swimmable;
}

// Goes by the block's config alone; unlike blockVerdict it does not consult canMoveToBlocks or
// cannotMoveToBlocks.
bool PathFinder::blocksFlight(FinderVariable& finder, const BlockPos& cell)
{
    if (finder.map == nullptr)
        return false;
    const std::uint32_t id = finder.map->getBlockId(cell);
    return id != 0 && blockConfigOf(finder, id).collidableWithObj;
}

// The footprint is centred on the middle of the cell. With x = 3 and a width of 0.6 it starts at
// floor(3.19) = 3 and ends before 3.81, so only column 3 is tested. With y = 10 and a height of
// 1.8 the rows run up to 11.81, which takes in 10 and 11.
bool PathFinder::isCellFree(FinderVariable& finder, const BlockPos& cell)
{
    const float w = finder.size.x;
    const float hgt = finder.size.y;
    const float d = finder.size.z;
    const float x = static_cast<float>(cell.x);
    const float y = static_cast<float>(cell.y);
    const float z = static_cast<float>(cell.z);
    bool blocked = false;
    // Floored, not truncated: truncation would start a negative cell's footprint above it.
    const std::int32_t startX = ZEPH::Math::FloorToInt(x + 0.5f - w / 2.0f - FootprintReach);
    const std::int32_t startZ = ZEPH::Math::FloorToInt(z + 0.5f - d / 2.0f - FootprintReach);
    for (std::int32_t bx = startX; !blocked && static_cast<float>(bx) < x + 0.5f + w / 2.0f + FootprintReach; ++bx)
        for (std::int32_t by = cell.y; !blocked && static_cast<float>(by) < y + hgt + FootprintReach; ++by)
            for (std::int32_t bz = startZ; !blocked && static_cast<float>(bz) < z + 0.5f + d / 2.0f + FootprintReach;
                 ++bz)
                blocked = isBlockBlocking(finder, BlockPos{bx, by, bz});
    if (!blocked && finder.collideEntities)
    {
        // The bottom is raised by FootprintReach so that a box reaching no more than 0.01 above
        // the cell's floor does not block it.
        const CollideBox own{ZEPH::Vector3(x - w / 2.0f, y + FootprintReach, z - d / 2.0f),
                             ZEPH::Vector3(x + w / 2.0f, y + hgt, z + d / 2.0f)};
        for (const auto& [id, box] : finder.collideBoxes)
            if (overlaps(own, box))
            {
                blocked = true;
                break;
            }
    }
    if (!blocked)
    {
        // The physics query is the costly step, so it comes last and its answer is kept per cell.
        // The key is the cell alone: an answer holds only while the entity's shape and rotation
        // and the instances around it stay as they were.
        const auto [entry, fresh] = finder.shapeTouches.try_emplace(cell, false);
        if (fresh)
            entry->second = getPosCollide(finder, cell);
        blocked = entry->second;
    }
    // A refused cell is recorded as a null node, replacing whatever the table held for it, so code
    // reading finder.nodes has to expect null values.
    if (blocked)
        finder.nodes[cell] = nullptr;
    return !blocked;
}

bool PathFinder::getPosCollide(FinderVariable& finder, const BlockPos& cell)
{
    if (finder.map == nullptr || finder.entity == nullptr)
        return false;
    btCollisionObject* collider = finder.entity->getCollisionObject();
    btCollisionShape* shape = collider != nullptr ? collider->getCollisionShape() : nullptr;
    if (shape == nullptr)
        return false;
    const ZEPH::Vector3& at = finder.entity->getPosition();
    // Only the origin is shifted; the collider keeps its present rotation, so the test covers the
    // entity as it is turned now, not as it would turn along the path.
    btTransform placed = collider->getWorldTransform();
    placed.getOrigin() += btVector3(static_cast<float>(cell.x) - at.x,
                                    static_cast<float>(cell.y) - at.y + finder.size.y / 2.0f + ShapeLift,
                                    static_cast<float>(cell.z) - at.z);
    PathShapeContacts contacts(*finder.entity);
    finder.map->getPhysicsWorld().contactTestShape(shape, placed, contacts);
    return contacts.hit;
}

bool PathFinder::isBlockBlocking(FinderVariable& finder, const BlockPos& cell)
{
    return blockVerdict(finder, cell).blocking;
}

// cannotMoveToBlocks is asked first and wins over canMoveToBlocks; it applies even to id 0, which
// otherwise never blocks. canMoveToBlocks only lifts the blocking of a collidable block. Swimmable
// comes from the config whatever the lists say.
PathFinder::BlockVerdict PathFinder::blockVerdict(FinderVariable& finder, const BlockPos& cell)
{
    BlockVerdict verdict;
    if (finder.map == nullptr)
        return verdict;
    const auto id = static_cast<std::int32_t>(finder.map->getBlockId(cell));
    const BlockConfig& config = blockConfigOf(finder, static_cast<std::uint32_t>(id));
    verdict.swimmable = config.canSwim;
    if (finder.cannotMoveToBlocks.contains(id))
        verdict.blocking = true;
    else
        verdict.blocking = id != 0 && config.collidableWithObj && !finder.canMoveToBlocks.contains(id);
    return verdict;
}

void PathFinder::collectCollideBoxes(FinderVariable& finder, const PathNode* current)
{
    // Cleared before the early return, so boxes from a previous node cannot linger when there is
    // nothing to collect.
    finder.collideBoxes.clear();
    if (!finder.collideEntities || finder.map == nullptr || finder.entity == nullptr)
        return;
    const Entity& self = *finder.entity;
    const ZEPH::Vector3 centre(static_cast<float>(current->x), static_cast<float>(current->y),
                               static_cast<float>(current->z));
    for (Entity* other : finder.map->getNearbyEntities(centre, finder.collideRange))
    {
        if (other == nullptr || other == &self)
            continue;
        const ObjectConfig& config = *other->getObjectConfig();
        if (!config.collision || !config.checkObjectCollision)
            continue;
        // Both group and mask must match for the other entity to be passed over; sharing just one
        // of them is not enough.
        if (other->getCollisionGroup() == self.getCollisionGroup() &&
            other->getCollisionMask() == self.getCollisionMask())
            continue;
        if (!self.canCollideWith(*other))
            continue;
        const ZEPH::Box box = other->getBoundingBox();
        finder.collideBoxes[other->getObjID()] = CollideBox{box.vMin, box.vMax};
    }
}

void PathFinder::fillFromEntity(FinderVariable& finder, Entity& entity)
{
    // Negative settings become 0 and large ones stop at the limit: -5 gives 0 and 1000 gives 256.
    finder.maxStepUp = std::clamp(entity.prop.navigateIgnoreHight, 0, MaxClimbOrDrop);
    finder.maxDrop = std::clamp(entity.prop.navigateIgnoreTrough, 0, MaxClimbOrDrop);
    finder.maxCount = entity.prop.navigateMaxFinderCount;
    finder.canSwim = entity.config->canSwim;
    finder.flying = entity.isFlying;
    finder.swimming = entity.isSwimming();
    finder.startPos = entity.getPosition();
    const ZEPH::Box box = entity.getBoundingBox();
    // An invalid box gives a zero size. The footprint then shrinks to the cell itself: x + 0.49 to
    // x + 0.51 across and a single block in height.
    finder.size = box.isValid ? box.getSize() : ZEPH::Vector3::ZERO;
    finder.collideRange = entity.prop.navigateCollideEntityRange;
    finder.collideEntities = entity.config->navigateCollideEntity;
    finder.canMoveToBlocks = entity.canMoveToBlocks;
    finder.cannotMoveToBlocks = entity.cannotMoveToBlocks;
    finder.searchRange = entity.prop.navigatePathSearchRange;
    finder.map = entity.getMap();
    // The entity is kept by address, so it has to outlive the finder's use of it.
    finder.entity = &entity;
}
}
