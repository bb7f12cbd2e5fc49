/*
 * Keeps the blocks an entity carries in m_blocks, a map from cell position to block id, and tests
 * the boxes of its actor's meshes against another entity. setBlock writes a single cell and
 * fillBlock writes the outer layer of a whole box, both into the same map, so a later write to a
 * cell replaces the earlier id. getCollisionMesh leaves that map alone and asks the physics world
 * instead.
 */
#include "client/entity/EntityClient.h"

#include "engine/actor/ActorObject.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/util/StringUtil.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/MapInstance.h"
#include "logic/world/QuickBooleanContactTestCallback.h"
#include "logic/world/World.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// A pattern shorter than two characters matches every name.
bool matchesPattern(const ZEPH::String& name, const ZEPH::String& pattern)
{
    return pattern.size() < 2 || ZEPH::StringUtil::Contains(name, pattern);
}

// ceil(-size / 2) to ceil(size / 2) - 1: the cells of a box of that many centred on 0.
struct CellRange
{
    // Size 3 gives -1 to 1 and size 4 gives -2 to 1. Size 0 gives 0 to -1, so a loop over the
    // range runs no step.
    explicit CellRange(std::int32_t size)
        : first(static_cast<std::int32_t>(std::ceil(-size / 2.0)))
        , last(static_cast<std::int32_t>(std::ceil(size / 2.0)) - 1)
    {
    }
    std::int32_t first;
    std::int32_t last;
};
}

void EntityClient::setBlock(const ZEPH::Vector3& position, std::int32_t id, float offsetX, float offsetZ)
{
    // The offsets apply to x and z only; the height is used as given.
    const ZEPH::Vector3 cell(position.x - offsetX, position.y, position.z - offsetZ);
    // A NaN cell equals no key, so each call would add one the block could never be found by.
    if (!std::isfinite(cell.x) || !std::isfinite(cell.y) || !std::isfinite(cell.z))
    {
        ZEPH_LOG_ERROR("setBlock refused: the cell (%g, %g, %g) is not a finite place", cell.x, cell.y, cell.z);
        return;
    }
    m_blocks[cell] = id;
}

void EntityClient::fillBlock(std::int32_t sizeX, std::int32_t height, std::int32_t sizeZ, std::int32_t id)
{
    // Tested before anything is changed, so a refused box leaves the entity as it was.
    if (std::max({sizeX, height, sizeZ}) > MaxCarriedBlockSide)
    {
        ZEPH_LOG_ERROR("fillBlock %d x %d x %d refused: at most %d blocks a side", sizeX, height, sizeZ,
                       MaxCarriedBlockSide);
        return;
    }
    Entity::fillBlock(sizeX, height, sizeZ);
    const CellRange xs(sizeX);
    const CellRange zs(sizeZ);
    // An odd size has a cell on the centre line: the cells are shifted by half a block so that
    // the box stays centred.
    const float shiftX = sizeX % 2 != 0 ? 0.5f : 0.0f;
    // Size 3 turns cells -1, 0, 1 into -1.5, -0.5, 0.5, which as blocks one wide span -1.5 to 1.5.
    // Size 4 needs no shift, since -2 to 1 already spans -2 to 2.
    const float shiftZ = sizeZ % 2 != 0 ? 0.5f : 0.0f;
    for (std::int32_t x = xs.first; x <= xs.last; ++x)
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t z = zs.first; z <= zs.last; ++z)
            {
                // Inner cells get no entry: a 4 x 4 x 4 box writes 56 of its 64 cells.
                const bool shell = x == xs.first || x == xs.last || z == zs.first || z == zs.last || y == 0 ||
                                   y == height - 1;
                if (shell)
                    m_blocks[ZEPH::Vector3(static_cast<float>(x) - shiftX, static_cast<float>(y),
                                           static_cast<float>(z) - shiftZ)] = id;
            }
}

// Returns the first touching mesh in the order of the actor's body mesh map, or an empty string
// when none touches or an object it needs is absent.
ZEPH::String EntityClient::getCollisionMesh(std::int32_t entityId, const ZEPH::String& partPattern,
                                            const ZEPH::String& meshPattern) const
{
    World* world = getWorld();
    const Entity* other = world != nullptr ? world->getEntity(entityId) : nullptr;
    MapInstance* map = getMap();
    btCollisionObject* otherObject = other != nullptr ? other->getCollisionObject() : nullptr;
    if (otherObject == nullptr || m_actor == nullptr || map == nullptr)
        return ZEPH::String();
    PhysicsWorld& physics = map->getPhysicsWorld();
    for (const auto& [part, meshes] : m_actor->GetBodyMeshMap())
    {
        if (!matchesPattern(part, partPattern))
            continue;
        for (const ZEPH::String& mesh : meshes)
        {
            ZEPH::Box box;
            if (!matchesPattern(mesh, meshPattern) || !m_actor->GetBodyPartAABB(mesh, box))
                continue;
            const ZEPH::Vector3 half = box.getHalfSize();
            const ZEPH::Vector3 centre = box.getCenter();
            // Bullet's box shape takes half extents, not full sizes.
            btBoxShape shape(btVector3(half.x, half.y, half.z));
            // The probe lives on the stack and is never added to the world; contactPairTest needs
            // only its shape and transform. The shape is declared first so that it outlives the
            // probe pointing to it.
            btCollisionObject probe;
            probe.setCollisionShape(&shape);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
            QuickBooleanContactTestCallback contact(1, -1);
            physics.contactPairTest(&probe, otherObject, contact);
            if (contact.hit)
                return mesh;
        }
    }
    return ZEPH::String();
}
}
