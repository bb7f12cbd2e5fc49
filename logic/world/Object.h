#pragma once

#include "engine/debug/ObjectStat.h"
#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/movable/MovableNode.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/physics/TestTarget.h"
#include "logic/world/TypedPropertyStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct lua_State;

namespace LUA_REGISTER
{
class TableVisitor;
}

class btCollisionObject;
class btCollisionShape;

namespace QUADRON
{
class DropItem;
class Entity;
class InstanceRigidBody;
class MapInstance;
class Missile;
class MoveBase;
class ObjectSphere;
class World;
struct ObjectConfig;
struct SweepTestResult;

// A movable physical object of a map: the base of entities, dropped items and missiles. Built
// by a subclass from its shared configuration, it spawns itself into its world; it joins and
// leaves maps and their physics worlds with its collider, and is deleted by the world once it
// was removed and the tick is over. The fields every late tick reads sit at the object's end and
// an entity's start, so they take the same few lines of every object. Not aligned to a cache
// line: the allocator would place 64-aligned client entities in 8 KiB blocks, a stride that
// puts the same field of every entity on a few cache sets.
class Object : public MovableNode, public ZEPH::ObjectStat
{
public:
    // A block cell component that files the object nowhere.
    static constexpr std::int32_t UnfiledCell = -999999;
    // A position component of this value marks a position that is not set.
    static constexpr float UnsetComponent = 3.4028235e38f;
    // Where an object without a position waits.
    static constexpr float ParkingComponent = 999999.0f;

    // A null configuration gives the object one of its own with the defaults.
    Object(std::shared_ptr<ObjectConfig> config, World* world, std::int32_t objID);
    ~Object() override;

    // Registers the class "Object" (not creatable) and its script class, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    // Overrides of Instance and MovableNode.
    void notification(std::int32_t code, bool reversed) override;
    // Places the object through move, so the collider follows (see the source for the unset
    // positions).
    void setPosition(const ZEPH::Vector3& position) override;
    // The node's box is the collider's world box.
    void recalculateAABB() override;
    // How far the collider may travel along the displacement from its place moved by offset, and
    // what stops it; a displacement with a non-finite or unset component is not swept (blocked).
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;
    // Displaces node and collider without any collision test.
    void move(const ZEPH::Vector3& displacement) override;
    // Moves by the part of the displacement that the sweep allows.
    void moveUntilCollide(const ZEPH::Vector3& displacement) override;
    // moveUntilCollide of this class, answering the part of the displacement travelled (0 when
    // the sweep blocked it at once), for the kinds that wait after a blocked step.
    float moveUntilCollideRatio(const ZEPH::Vector3& displacement);
    // Queues the object for deletion after the current tick (the world deletes it), once.
    void destroy() override;

    // The per-tick operations of the world tick.
    virtual void tick();
    virtual void lateTick();
    virtual void staticTick() {}
    // 1 Object, 2 Entity, 3 client entity, 4 client main player, 7 DropItem, 8 client drop
    // item, 10 Missile, 11 client missile: what object spheres filter by.
    virtual std::int32_t getTypeCode() const { return 1; }
    // The script property "TypeName".
    virtual std::string getClassName() const { return "Object"; }
    // A member rather than a virtual: the map-wide loops ask it of every object for every other.
    Entity* asEntity() { return m_pEntity; }
    const Entity* asEntity() const { return m_pEntity; }
    virtual DropItem* asDropItem() { return nullptr; }
    virtual const DropItem* asDropItem() const { return nullptr; }
    virtual Missile* asMissile() { return nullptr; }
    virtual const Missile* asMissile() const { return nullptr; }
    virtual Object* asOtherKind() { return nullptr; }
    // Collider, scale, group and mask from the configuration again.
    virtual void applyConfig();
    virtual void scriptMoveUntilCollide(const ZEPH::Vector3& displacement) { moveUntilCollide(displacement); }
    // The larger of the object's own and its configuration's.
    virtual std::int32_t getViewDistance() const;
    virtual void onScaleObject(const ZEPH::Vector3& /*scale*/) {}
    virtual void onColliderChanged() {}
    virtual std::int32_t getTestExcludedGroups() const { return 0; }

    // The dynamic memory estimate: 4 bytes an ignored block, 16 plus its own a sphere.
    std::uint64_t getMemorySize() const override;

    // The position read by the map's queries over const objects; reading it may refresh the
    // node's caches, which changes nothing that an observer sees.
    using MovableNode::getPosition;
    const ZEPH::Vector3& getPosition() const { return const_cast<Object*>(this)->MovableNode::getPosition(); }

    // World and map membership.
    std::int32_t getObjID() const { return objID; }
    // The world and the map file the object under the new id; false, with nothing changed, when
    // another object of the world holds it.
    bool changeObjID(std::int32_t id);
    World* getWorld() const { return m_pWorld; }
    MapInstance* getMap() const { return m_pMapInstance; }
    std::int32_t getMapID() const { return m_mapId; }
    // Moves the object to the world's map of that id; 0 (or an id with no live map) for none.
    virtual void setMapID(std::int32_t mapId);
    bool isRemoved() const { return m_bRemoved; }
    void setRemoved(bool removed) { m_bRemoved = removed; }
    std::uint32_t getTickCount() const;
    // Whether the map id or the position differs from what recordPosition stored; unordered
    // components count as equal.
    bool hasMoved()
    {
        const ZEPH::Vector3& position = getPosition();
        const auto differs = [](float a, float b) { return a < b || a > b; };
        return m_mapId != m_prevMapId || differs(position.x, m_prevPosition.x) ||
               differs(position.y, m_prevPosition.y) || differs(position.z, m_prevPosition.z);
    }
    void recordPosition();
    const ZEPH::Vector3& getPrevPosition() const { return m_prevPosition; }
    std::int32_t getPrevMapID() const { return m_prevMapId; }
    float distanceTo(const ZEPH::Vector3& point);
    float squaredDistanceTo(const ZEPH::Vector3& point);
    const std::shared_ptr<ObjectConfig>& getObjectConfig() const { return m_config; }
    std::int32_t getCfgID() const;
    const ZEPH::String& getCfgName() const;
    // None once the controller is marked removed: it is freed later by its owner.
    MoveBase* getMoveNode() const;
    void setMoveNode(MoveBase* moveNode) { m_pMoveNode = moveNode; }
    // The controller is going away: the object stops naming it.
    void dropMoveNode(const MoveBase* moveNode)
    {
        if (m_pMoveNode == moveNode)
            m_pMoveNode = nullptr;
    }
    std::int32_t getMoveNodeMode() const { return m_moveNodeMode; }
    void setViewDistance(std::int32_t distance) { m_viewDistance = distance; }
    const ZEPH::Vector3& getLastMoveDir() const { return m_lastMoveDir; }
    std::int32_t getOwnerId() const { return ownerId; }
    void setOwnerId(std::int32_t owner) { ownerId = owner; }

    // The map keeps these: joinObject and leaveObject set the map and the cell flag. A new map
    // takes the collider out of the old map's physics world.
    void setMap(MapInstance* map);
    // The object's index among the map's objects, where the map keeps its box; 0 for none.
    void setMapIndex(std::size_t index);
    bool isMovedCell() const { return m_bCellChanged; }
    void setMovedCell(bool moved) { m_bCellChanged = moved; }
    const std::int32_t* getBlockCell() const { return m_blockCell; }

    // Physics world membership and filtering.
    // Enters the map's physics world when the object is in a map and a scene, has a collider
    // and is not in already.
    void addToPhysicsWorld();
    // Leaves the physics world (when in) and enters it again: after a filter change.
    void refreshPhysicsMembership();
    bool isInPhysicsWorld() const { return m_bInPhysicsWorld; }
    // The filter pair the collider enters the physics world with.
    std::pair<std::int32_t, std::int32_t> effectiveCollisionFilter() const;
    void setCollisionGroup(std::int32_t group);
    void setCollisionMask(std::int32_t mask);
    void setCollisionGroupAndMask(std::int32_t group, std::int32_t mask);
    std::int32_t getCollisionGroup() const { return m_collisionGroup; }
    std::int32_t getCollisionMask() const { return m_collisionMask; }
    // With the new filtering: the mask was given, not derived from the collision matrix.
    bool isCollisionMaskGiven() const { return m_bMaskSet; }

    // Colliders.
    // Builds, replaces or drops the collision object for the collider at the position.
    void setCollider(const ColliderConfig& collider, const ZEPH::Vector3& position);
    // A deep copy of a box, convex hull, sphere, capsule, cylinder or compound; null otherwise.
    static std::shared_ptr<btCollisionShape> cloneColliderShape(const btCollisionShape* shape);
    // Gives the collider this absolute scale, cloning a shape shared with the configuration.
    void scaleCollider(const ZEPH::Vector3& scale);
    void scaleObject(const ZEPH::Vector3& scale);
    // Replaces the collider by a bounding volume of the kind ("Box", "VerticalBox", "Capsule",
    // "Ball", "None") and size, turned to the object's rotation.
    void setBoundingVolume(const ZEPH::String& kind, float x, float y, float z);
    // Collider and scale from the configuration, without group or mask.
    void resetCollider(const ZEPH::Vector3& position);
    // The collider's world box, the empty box without one.
    virtual ZEPH::Box getBoundingBox();
    // What getBoundingBox answers unless overridden, without the copy: for the loops over pairs.
    const ZEPH::Box& colliderWorldBox()
    {
        if (m_bAabbDirty)
            updateAabb();
        return m_cachedAabb;
    }
    virtual void updateAabb();
    // The box is read again from the collider when next asked for.
    void markAabbDirty();
    // The set-up of a player that a dynamic body moves.
    void prepareDynamicCollider();
    void placeDynamicCollider();
    // The collision object moved to the node's position plus the collider's offset (scaled, in
    // the body's basis), which the physics step's copy-back takes off again: placeDynamicCollider
    // alone leaves the body at the world's origin, where the copy-back would carry the node.
    void syncColliderTransform();
    const ZEPH::Vector3& getNegColliderOffset() const { return m_negColliderOffset; }
    void setColliderDebugColor(const ZEPH::Color& color);
    virtual btCollisionObject* getCollisionObject() const;
    InstanceRigidBody* getRigidBody() const { return m_pCollisionObject.get(); }
    const ZEPH::Vector3& getColliderScale() const { return m_colliderScale; }

    // The typed properties that scripts set by name.
    template <StoredPropertyType T>
    T getProperty(const std::string& name) const
    {
        return m_properties.get<T>(name);
    }
    template <StoredPropertyType T>
    void setProperty(const std::string& name, const T& value)
    {
        m_properties.set(name, value);
    }
    using MovableNode::getProperty;
    using MovableNode::setProperty;
    // The typed properties' names and texts, which scripts set.
    std::size_t setterTextBytes() const override { return m_properties.bytes(); }

    // Block ids that never block the object.
    void setIgnoreBlocks(const std::set<std::int32_t>& blockIds);
    const std::set<std::int32_t>& getIgnoreBlocks() const { return m_ignoreBlocks; }

    // What blocks the object's movement.
    bool canCollideWith(const Object& other) const;
    bool canCollideWithBlock(const BlockPos& pos) const;
    // As far as this object is concerned; the sweep adds the part's own "useCollide".
    bool canCollideWithPart(const MovableNode& part) const;
    // Not removed, in a map, and at a position that is set.
    bool isActiveInMap() const;
    // The sweep's mask for a move between the two heights of the collider's position.
    std::int32_t moveTestMask(float startHeight, float endHeight) const;
    // A mask of 0 or more replaces the collider's broadphase mask in movement sweeps (new
    // filtering only); -1 gives it back.
    void setMoveCollisionFilterMask(std::int32_t mask) { m_moveCollisionFilterMask = mask; }
    std::int32_t getMoveCollisionFilterMask() const { return m_moveCollisionFilterMask; }
    // Entities drop their own excluded groups from the mask of one move.
    void setExcludeGroupsInTest(bool exclude) { m_bExcludeGroupsInTest = exclude; }
    const TestTarget& getLastMoveTarget() const { return m_lastMoveTarget; }

    // Collision queries of scripts; all answer nothing without a collider in a map.
    // Ids of the objects the collider touches now, ascending; 0 stands for anything else.
    std::vector<std::int32_t> getCollisionList() const;
    // Whether the collider touches the collider of the world's entity of that id.
    bool checkEntityCollision(std::int32_t entityId) const;
    // The nearest hit of the unrotated collider swept from the position along direction
    // (normalised unless too short) for distance, with group -1 and the mask, without the
    // object's filters (its own collider is never met); false when nothing could be swept.
    bool sweepClosest(const ZEPH::Vector3& direction, float distance, std::int32_t mask, SweepTestResult& closest) const;

    // Rotation: the angles scripts see, degrees; the collider follows as configured.
    float getYaw() const { return m_yaw; }
    void setYaw(float degrees) { m_yaw = degrees; }
    float getRotationYaw() const { return m_yaw; }
    float getRotationPitch() const { return m_pitch; }
    float getRotationRoll() const { return m_roll; }
    // Turns by the deltas (a non-finite one counts as 0); apply also turns the node.
    using MovableNode::rotate;
    void rotate(float deltaYaw, float deltaPitch, float deltaRoll, bool apply);
    // Turns the collider as configured; false, with nothing changed, when the turned collider
    // would overlap what blocks it.
    bool tryRotate(float deltaYaw, float deltaPitch, float deltaRoll);
    virtual void setRotationYaw(float degrees);
    virtual void setRotationPitch(float degrees);
    virtual void setRotationRoll(float degrees);
    using MovableNode::setRotation;
    void setRotation(float yaw, float pitch, float roll);
    // Aligns the collider's up axis with the axis, then turns it by degrees about the axis.
    void setAxisRotation(const ZEPH::Vector3& axis, float degrees);
    // Turns the collider's basis about an axis of its own frame; angles stay.
    void rotateBoundingBox(const ZEPH::Vector3& axis, float radians);
    // Turns the collider about the position; node and angles follow.
    void applyColliderRotation(const ZEPH::Quaternion& rotation);
    ZEPH::Quaternion getAxisRotation() const;
    // The collider angles as read back from its basis, and the quarter turns (yaw, pitch, roll).
    ZEPH::Vector3 getColliderAngles() const { return ZEPH::Vector3(m_colliderPitch, m_colliderYaw, m_colliderRoll); }
    std::array<std::int32_t, 3> getQuarterTurns() const
    {
        return {m_yawQuarterTurns, m_pitchQuarterTurns, m_rollQuarterTurns};
    }
    // The script form of setBoundingVolume: the collider of the table (the configuration's when
    // it has none), turned to the object's rotation again.
    void setBoundingVolume(const LUA_REGISTER::TableVisitor& table);

    // The script forms whose extra argument is read and not used.
    void scriptRotateBoundingBox(const ZEPH::Vector3& /*unused*/, const ZEPH::Vector3& axis, float radians)
    {
        rotateBoundingBox(axis, radians);
    }
    void scriptSetRotationYaw(float degrees, bool /*unused*/) { setRotationYaw(degrees); }
    void scriptSetRotationPitch(float degrees, bool /*unused*/) { setRotationPitch(degrees); }
    void scriptSetRotationRoll(float degrees, bool /*unused*/) { setRotationRoll(degrees); }

    // Object spheres: trigger spheres of this object by id. Creating refuses an id in use and
    // tests the map's objects at once; removing with notify first reports every object leaving.
    bool createObjectSphere(std::int32_t id, float enterRadius, float leaveRadius, std::int32_t typeMask,
                            const ZEPH::Vector3& offset);
    bool removeObjectSphere(std::int32_t id, bool notify);
    ObjectSphere* getObjectSphere(std::int32_t id) const;
    std::size_t getObjectSphereCount() const { return m_objectSpheres.size(); }
    // Every sphere, in id order.
    template <typename Visit>
    void forEachObjectSphere(Visit&& visit) const
    {
        for (const auto& entry : m_objectSpheres)
            visit(*entry.second);
    }
    // The live objects inside the sphere, by ascending id; none for an id without a sphere.
    std::vector<Object*> getObjectSphereInside(std::int32_t id) const;
    // Re-checks this object's spheres against the map's objects and this object against every
    // sphere of the map; false without a map, else whether own events waited (they are sent now).
    bool updateObjectSphereAll();
    // After a move to another cell: this object's spheres re-check the map's objects, and a
    // change waits for the map's next report.
    void refreshOwnObjectSpheres();
    // The map's sphere phases: this object's spheres test other (or drop it when it is in another
    // map); they drop other; they drop everybody; the pending changes are reported. A change
    // queues this object for the map's next report.
    virtual void checkInsideObjectSphere(Object* other);
    virtual void sendObjectSphereEvent();
    virtual void removeInsideObjectSphere(Object* other);
    virtual void removeAllInsideObjectSphere();

    // Parts moved by game code or the editor are stopped by this object only while it is set.
    bool getCollideWithMovingParts() const { return m_bCollideWithMovingParts; }
    void setCollideWithMovingParts(bool collide) { m_bCollideWithMovingParts = collide; }

    // The script class binds the members "world" and "ownerId".
    friend void openObjectScriptClass(lua_State* L);

protected:
    // An entity names itself once its own part is built.
    void setEntity(Entity* entity) { m_pEntity = entity; }
    // The collider stands on the position, raised by half the node's world box: after the
    // node's transform was set from outside.
    void centreColliderOnWorldBox();

private:
    using SphereMap = std::map<std::int32_t, ObjectSphere*, std::less<std::int32_t>,
                               ZEPH::SA<std::pair<const std::int32_t, ObjectSphere*>>>;

    void handleNotification(std::int32_t code);
    // The editor set the node's transform: angles and collider follow it.
    void followEditedTransform();
    SweepResult sweepCollider(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset, TestTarget& target) const;
    // The collider's broadphase pair, or the pair it would enter the physics world with.
    std::pair<std::int32_t, std::int32_t> colliderFilter() const;
    // Turns the collider by rotation about the position and reads its angles back.
    void turnColliderAboutPosition(const ZEPH::Quaternion& rotation);
    void readColliderAngles();
    // Turns the collider by the deltas as configured, without asking what it meets.
    void turnCollider(float deltaYaw, float deltaPitch, float deltaRoll);
    // The collider replaced by an unturned one, turned again to the object's rotation: the quarter
    // turns start from zero with it in every mode.
    void replaceColliderKeepingRotation(const ColliderConfig& collider);
    // Whether the collider overlaps anything that blocks turning into it.
    bool isTurnBlocked() const;
    void leavePhysicsWorld();
    // The mask of a group under the new filtering: the OR of the matrix rows of its bits.
    static std::int32_t maskFromCollisionMatrix(std::int32_t group);
    // Stores the pair; under the new filtering group 0 becomes 1, a mask of 0 is derived from the
    // matrix and any other counts as given.
    void takeCollisionFilter(std::int32_t group, std::int32_t mask);
    void dropCollisionObject();
    void queueSphereEvent();
    // Whether any own sphere recorded a change while re-checking the map's objects.
    bool recheckOwnObjectSpheres();
    // Reports the memory estimate again while the statistics are registered.
    void reportMemorySize();

    // The cold fields first: configuration, names, rotation and filter state.
    std::shared_ptr<ObjectConfig> m_config;
    MoveBase* m_pMoveNode = nullptr;
    std::int32_t m_moveNodeMode = 0;
    std::int32_t ownerId = 0;
    // The collider's offset from the position while parked: floats near the parking point are too
    // coarse to carry it there and back.
    std::optional<ZEPH::Vector3> m_parkedColliderOffset;
    std::set<std::int32_t> m_ignoreBlocks;
    std::int32_t m_rollQuarterTurns = 0;
    std::int32_t m_pitchQuarterTurns = 0;
    std::int32_t m_yawQuarterTurns = 0;
    ColliderConfig m_ownCollider;
    bool m_bMaskSet = false;
    // Set by the first destroy: the world deletes what it queued, so a second must not queue again.
    bool m_bDeletionQueued = false;
    std::int32_t m_collisionGroup = 0;
    std::int32_t m_collisionMask = 0;
    std::int32_t m_viewDistance = -1;
    ZEPH::Vector3 m_colliderScale{1.0f, 1.0f, 1.0f};
    bool m_bExcludeGroupsInTest = false;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    float m_colliderYaw = 0.0f;
    bool m_bCollideWithMovingParts = false;
    float m_colliderPitch = 0.0f;
    float m_colliderRoll = 0.0f;
    ZEPH::Vector3 m_negColliderOffset{0.0f, 0.0f, 0.0f};
    Entity* m_pEntity = nullptr;
    std::int32_t m_moveCollisionFilterMask = -1;
    TestTarget m_lastMoveTarget;
    TypedPropertyStore m_properties;
    // Brings the fields above to a whole number of cache lines (with the bases' 752 bytes).
    std::array<std::byte, 24> m_coldFieldsPadding{};
    // The last three cache lines (the object starts on one, as the allocator's classes above
    // 1 KiB place it) hold all that a move, its box refresh and the late tick touch, so that
    // ticking thousands of objects reads three lines of each past the node's transform: first
    // what a move into another cell reads, then the move and its box, then the late tick's,
    // which ends beside the first fields of an entity.
    SphereMap m_objectSpheres;
    std::int32_t objID;
    std::shared_ptr<InstanceRigidBody> m_pCollisionObject;
    ZEPH::Box m_cachedAabb;
    std::size_t m_mapIndex = 0;
    ZEPH::Vector3 m_lastMoveDir{0.0f, 0.0f, 0.0f};
    std::int32_t m_blockCell[3] = {UnfiledCell, UnfiledCell, UnfiledCell};
    bool m_bCellChanged = false;
    bool m_bAabbDirty = true;
    bool m_bInPhysicsWorld = false;
    // Read with the map by a move and by every entity's visibility test each frame; it fills
    // the byte the flags above leave before the map's id.
    bool m_bRemoved = false;
    // The map's id, kept beside the map: a map's id never changes.
    std::int32_t m_mapId = 0;
    std::int32_t m_prevMapId = 0;
    ZEPH::Vector3 m_prevPosition{0.0f, 0.0f, 0.0f};
    MapInstance* m_pMapInstance = nullptr;
    World* m_pWorld;
};
}
