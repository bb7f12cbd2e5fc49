/*
 * Builds a tile map per room, hands it out by room id and keeps its tiles in step with the bodies
 * of barrier objects. A build checks its measures first, then makes way in the room table, then
 * stores what the map builder returns. Adding and removing a barrier share one routine, which
 * probes the tiles around the object's box with a sphere of the map's radius and writes 1 or 0 to
 * those the body touches.
 */
#include "logic/world/PathFind2D.h"

#include "engine/log/Log.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/Object.h"
#include "logic/world/QuickBooleanContactTestCallback.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr std::size_t kInitialRoomBuckets = 8;
constexpr float kBarrierProbeLift = 0.05f;
}

PathFind2D::PathFind2D(PhysicsWorld* physics) : m_pPhysicsWorld(physics)
{
    m_rooms.max_load_factor(1.0f);
    m_rooms.rehash(kInitialRoomBuckets);
}

PathFind2D::~PathFind2D() = default;

// With replace the room's old map goes and its entry waits for the new one; without, an
// existing room is kept.
bool PathFind2D::prepareRoom(std::int32_t roomId, bool replace)
{
    auto found = m_rooms.find(roomId);
    if (found == m_rooms.end())
        return true;
    // The test is on the entry, not on its map: a room whose entry holds no map is refused here
    // too.
    if (!replace)
    {
        ZEPH_LOG_ERROR("duplicated room id");
        return false;
    }
    found->second.reset();
    return true;
}

bool PathFind2D::buildRoomPathMap(std::int32_t roomId, const ZEPH::Vector3& start, float radius,
                                  std::int32_t collisionGroup, float climbHeight, std::int32_t maxSpendGrids,
                                  bool replace)
{
    PhysicsCpuTiming timing("PathFind2D::buildRoomPathMap");
    // The radius is checked before prepareRoom, so a refused radius leaves the room's old map in
    // place even with replace.
    if (!TileMap2d::acceptsRadius(radius) || !prepareRoom(roomId, replace))
        return false;
    m_rooms[roomId] =
        TileMap2d::bfsBuildHexMap(*m_pPhysicsWorld, start, collisionGroup, radius, climbHeight, maxSpendGrids);
    return true;
}

bool PathFind2D::buildRoomPathMapRect(std::int32_t roomId, const ZEPH::Vector3& centre, float halfX, float halfZ,
                                      float radius, std::int32_t collisionGroup, bool replace)
{
    PhysicsCpuTiming timing("PathFind2D::buildRoomPathMapRect");
    if (!TileMap2d::acceptsRectExtents(halfX, halfZ, radius) || !prepareRoom(roomId, replace))
        return false;
    m_rooms[roomId] = TileMap2d::buildRectHexMap(*m_pPhysicsWorld, centre, halfX, halfZ, radius, collisionGroup);
    return true;
}

void PathFind2D::removeRoomPathMap(std::int32_t roomId) { m_rooms.erase(roomId); }

TileMap2d* PathFind2D::getPathMap(std::int32_t roomId) const
{
    // Null stands both for an unknown room and for an entry without a map, so callers need one
    // check for the two.
    auto found = m_rooms.find(roomId);
    return found != m_rooms.end() ? found->second.get() : nullptr;
}

void PathFind2D::addBarrier(std::int32_t roomId, Object* object)
{
    PhysicsCpuTiming timing("PathFind2D::addBarrier");
    if (object != nullptr)
        _updateBarrier(roomId, object, 1, 0);
}

void PathFind2D::delBarrier(std::int32_t roomId, Object* object, std::int32_t collisionGroup)
{
    PhysicsCpuTiming timing("PathFind2D::delBarrier");
    if (object != nullptr)
        _updateBarrier(roomId, object, 0, TileMap2d::collisionMaskOf(collisionGroup));
}

void PathFind2D::_updateBarrier(std::int32_t roomId, Object* object, std::uint8_t value, std::int32_t mask)
{
    TileMap2d* map = getPathMap(roomId);
    if (map == nullptr)
    {
        ZEPH_LOG_ERROR("no room %d", roomId);
        return;
    }
    // The tiles are those the body touches: without a body there are none.
    btCollisionObject* body = object->getCollisionObject();
    if (body == nullptr)
        return;
    const ZEPH::Box box = object->getBoundingBox();
    const ZEPH::Vector3 centre = box.getCenter();
    TileMap2d::PosT centreTile;
    if (!map->worldToPos(centre, centreTile))
    {
        ZEPH_LOG_ERROR("object not in room %d", roomId);
        return;
    }
    const float radius = map->getRadius();
    const float sizeX = box.vMax.x - box.vMin.x;
    const float sizeZ = box.vMax.z - box.vMin.z;
    // Half the box's horizontal diagonal plus the tile radius: a 3 by 4 box with radius 0.5 gives
    // 2.5 + 0.5 = 3. Tiles whose centre lies that far off or farther are dropped without a contact
    // test.
    const float reach = std::sqrt((sizeZ * sizeZ + sizeX * sizeX) * 0.25f) + radius;
    // Puts the bottom of the probe sphere 0.05 above the bottom of the box, so the tiles are
    // tested at the object's foot.
    const float height = box.vMin.y + kBarrierProbeLift + radius;

    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    PhysicsWorld& physics = *m_pPhysicsWorld;
    map->sectorVisit(centreTile, [&](TileMap2d::PosT tile) {
        const ZEPH::Vector3 c = map->posToWorld(tile);
        const float dx = c.x - centre.x;
        const float dz = c.z - centre.z;
        if (dx * dx + dz * dz >= reach * reach)
            return false;
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, height, c.z)));
        QuickBooleanContactTestCallback onBody(1, -1);
        physics.contactPairTest(&probe, body, onBody);
        if (!onBody.hit)
            return false;
        // Blocking passes mask 0 and needs no further test, since the touching body is reason
        // enough.
        if (mask == 0)
        {
            map->setPosValue(tile, value);
            return true;
        }
        // Freeing asks whether something besides this body still occupies the tile; if so, its
        // value stays as it was.
        QuickBooleanContactTestCallback others(1, mask, body);
        physics.contactTest(&probe, others);
        if (!others.hit)
            map->setPosValue(tile, value);
        // The answer tells that the body touches the tile, even when another object kept it from
        // being freed.
        return true;
    });
}
}
