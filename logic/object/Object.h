#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <memory>

class btCollisionObject;

namespace QUADRON
{
class DropItem;
class Entity;
class MapInstance;
class ObjectSphere;
class World;

// A movable physical object of a map: the base of entities, dropped items and missiles, as the
// world's object table and tick see it. Created by its owner, spawned into the world, removed
// through the world, then deleted by the world once the tick that removed it is over.
class Object
{
public:
    Object(World* world, std::int32_t objID);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual void tick() {}
    // Records a new block cell and raises the moved flag; the map's sphere checks follow with
    // the map code.
    virtual void lateTick();
    // The static tick of resting entities; nothing in the logic classes.
    virtual void staticTick() {}
    virtual const char* getTypeName() const { return "Object"; }
    // 1 Object, 2 Entity, 7 DropItem, 10 Missile: what object spheres filter by.
    virtual std::int32_t getTypeCode() const { return 1; }
    virtual Entity* asEntity() { return nullptr; }
    virtual DropItem* asDropItem() { return nullptr; }
    // Keeps the collider's bounding box in the physics world current while it is dirty.
    virtual void updateAabb() { m_bAabbDirty = false; }
    // Moves the object to the world's map of that id; 0 (or an id with no map) for none.
    virtual void setMapID(std::int32_t mapId);
    // The collision body and its world box; the logic object has no collider, so neither (its
    // box is the empty one). The 2-D path finder blocks tiles under them.
    virtual btCollisionObject* getCollisionObject() const { return nullptr; }
    virtual ZEPH::Box getBoundingBox() { return ZEPH::Box(); }
    virtual void recordPrevState();
    // Queues the object for deletion after the current tick (the world deletes it).
    virtual void destroy();

    std::int32_t getObjID() const { return m_nObjID; }
    World* getWorld() const { return m_pWorld; }
    MapInstance* getMap() const { return m_pMap; }
    std::int32_t getMapID() const;
    bool isRemoved() const { return m_bRemoved; }
    void setRemoved(bool removed) { m_bRemoved = removed; }
    bool isMovedCell() const { return m_bMovedCell; }

    const ZEPH::Vector3& getPosition() const { return m_position; }
    void setPosition(const ZEPH::Vector3& position) { m_position = position; }
    const ZEPH::Vector3& getPrevPosition() const { return m_prevPosition; }
    std::int32_t getPrevMapID() const { return m_nPrevMapID; }
    void markAabbDirty() { m_bAabbDirty = true; }

    // The map keeps these: joinObject and leaveObject set the map, the cell flags and state.
    void setMap(MapInstance* map) { m_pMap = map; }
    void setMovedCell(bool moved) { m_bMovedCell = moved; }
    const std::int32_t* getBlockCell() const { return m_blockCell; }
    void resetMapCellState() { m_nMapWord = 0; }

    float getYaw() const { return m_fYaw; }
    void setYaw(float degrees) { m_fYaw = degrees; }

    // Object spheres: trigger spheres of this object by id. Creating refuses an id in use and
    // tests the map's objects at once; removing with notify first reports every object leaving.
    bool createObjectSphere(std::int32_t id, float enterRadius, float leaveRadius, std::int32_t typeMask,
                            const ZEPH::Vector3& offset);
    bool removeObjectSphere(std::int32_t id, bool notify);
    ObjectSphere* getObjectSphere(std::int32_t id) const;
    void updateObjectSphereAll();
    // The map's sphere phases: this object's spheres test other; this object leaves the
    // spheres of sphereOwner; this object's spheres empty; the pending changes are reported.
    // A change queues the sphere's owner for the map's next report.
    virtual void checkInsideObjectSphere(Object* other);
    virtual void sendObjectSphereEvent();
    virtual void removeInsideObjectSphere(Object* sphereOwner);
    virtual void clearInsideObjectSpheres();

    // Parts moved by game code or the editor are stopped by this object only while it is set.
    bool getCollideWithMovingParts() const { return m_bCollideWithMovingParts; }
    void setCollideWithMovingParts(bool collide) { m_bCollideWithMovingParts = collide; }

    std::int32_t getViewDistance() const { return m_nViewDistance; }
    void setViewDistance(std::int32_t distance) { m_nViewDistance = distance; }

protected:
    std::int32_t m_nObjID;
    World* m_pWorld;
    MapInstance* m_pMap = nullptr;
    std::int32_t m_blockCell[3] = {0, 0, 0};
    bool m_bRemoved = false;
    bool m_bMovedCell = false;
    bool m_bAabbDirty = true;
    std::uint64_t m_nMapWord = 0; // per-map bookkeeping, reset when the object leaves a map
    std::int32_t m_nViewDistance = 0;
    ZEPH::Vector3 m_position;
    ZEPH::Vector3 m_prevPosition;
    std::int32_t m_nPrevMapID = 0;
    float m_fYaw = 0.0f;
    bool m_bCollideWithMovingParts = false;

private:
    void queueSphereEvent();

    std::map<std::int32_t, std::unique_ptr<ObjectSphere>> m_objectSpheres;
};
}
