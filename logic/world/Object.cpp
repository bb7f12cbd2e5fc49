/*
 * Builds a map object from its configuration, ties it to its world and takes it apart again. The
 * constructor ends by spawning the object into the world; destroy queues it there for deletion,
 * and the destructor undoes the ties to move controller, physics world, map and world in that
 * order. In between, notifications from the instance tree make the collider enter or leave the
 * physics world or follow an edited transform.
 */
#include "logic/world/Object.h"

#include "engine/debug/SwitchableProfiler.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MoveBase.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/ObjectSphere.h"
#include "logic/world/World.h"
#include "logic/world/bindings/ObjectScriptClass.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
// The move mode is read from m_config, not from the parameter, which has been moved from by then.
// The collider must exist before it is scaled, and the box is taken after both. Virtual calls made
// from here, also by the world during spawnObject, reach this class's versions, because the
// subclass is not built yet.
Object::Object(std::shared_ptr<ObjectConfig> config, World* world, std::int32_t id)
    : m_config(config != nullptr ? std::move(config) : std::make_shared<ObjectConfig>())
    , m_moveNodeMode(m_config->moveNodeMode)
    , objID(id)
    , m_pWorld(world)
{
    setMapObject(true);
    takeCollisionFilter(m_config->collisionGroup, m_config->collisionMask);
    setCollider(m_config->collider, getPosition());
    scaleCollider(ZEPH::Vector3(m_config->scaleX, m_config->scaleY, m_config->scaleZ));
    m_aabb = getBoundingBox();
    if (m_pWorld != nullptr)
        m_pWorld->spawnObject(this);
}

Object::~Object()
{
    // What is left of a destroyed entity or object is no longer one.
    m_pEntity = nullptr;
    setMapObject(false);
    // This has to happen before the children are deleted: a controller still bound to the object
    // would call dropMoveNode on it from its own destructor.
    if (m_pMoveNode != nullptr)
        m_pMoveNode->forgetEntity(this);
    if (m_pMapInstance != nullptr)
    {
        m_blockCell[0] = m_blockCell[1] = m_blockCell[2] = UnfiledCell;
        // The collider leaves the physics world before the map lets the object go.
        leavePhysicsWorld();
        m_pMapInstance->leaveObject(this);
    }
    if (m_pWorld != nullptr)
        m_pWorld->releaseObject(this);
    delAllChild();
    // The spheres are held by raw pointers that the object owns, so they are freed here.
    for (const auto& [id, sphere] : m_objectSpheres)
        delete sphere;
    m_objectSpheres.clear();
    // The world owns its objects: the instance tree never holds them, so they count as removed.
    markRemoved();
}

void Object::registerLuaClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<Object, MovableNode>("Object", false, &openObjectScriptClass);
}

QUADRON_DEFINE_INSTANCE_TYPE(Object, MovableNode, "Object")

void Object::notification(std::int32_t code, bool reversed)
{
    // Leaving a scene (reversed) the object lets go before its bases; otherwise it follows them.
    if (reversed)
    {
        handleNotification(code);
        MovableNode::notification(code, reversed);
        return;
    }
    MovableNode::notification(code, reversed);
    handleNotification(code);
}

void Object::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::Object::handleNotification");
    if (code == 1)
        addToPhysicsWorld();
    else if (code == 2 || code == 20)
        leavePhysicsWorld();
    else if (code == TransformSetByNode || code == MovedWithParent)
        followEditedTransform();
}

// Without a world the object is deleted at once, so a caller must not touch it after this call.
void Object::destroy()
{
    if (m_bDeletionQueued)
        return;
    m_bDeletionQueued = true;
    if (m_pWorld != nullptr)
        m_pWorld->queueObjectDeletion(this);
    else
        delete this;
}

std::uint64_t Object::getMemorySize() const
{
    // Three ignored blocks and two spheres of 100 bytes each give 12 + 2 * 116 = 244.
    std::uint64_t total = 4 * static_cast<std::uint64_t>(m_ignoreBlocks.size());
    for (const auto& [id, sphere] : m_objectSpheres)
        total += 16 + static_cast<std::uint64_t>(sphere->getMemorySize());
    return total;
}

void Object::reportMemorySize()
{
    if (getStatKind() != 0)
        updateStatSize();
}

void Object::setIgnoreBlocks(const std::set<std::int32_t>& blockIds)
{
    m_ignoreBlocks = blockIds;
    reportMemorySize();
}

MoveBase* Object::getMoveNode() const
{
    return m_pMoveNode != nullptr && !m_pMoveNode->getRemoved() ? m_pMoveNode : nullptr;
}

// The object's own distance can only widen the configured one: with 64 configured, the default of
// -1 and a value of 32 both give 64, and 100 gives 100.
std::int32_t Object::getViewDistance() const { return std::max(m_viewDistance, m_config->viewDistance); }

std::int32_t Object::getCfgID() const { return m_config->id; }

const ZEPH::String& Object::getCfgName() const { return m_config->fullName; }

std::uint32_t Object::getTickCount() const
{
    return m_pWorld != nullptr ? static_cast<std::uint32_t>(m_pWorld->getTickCount()) : 0;
}

float Object::squaredDistanceTo(const ZEPH::Vector3& point)
{
    const ZEPH::Vector3 d = point - getPosition();
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

float Object::distanceTo(const ZEPH::Vector3& point) { return std::sqrt(squaredDistanceTo(point)); }
}
