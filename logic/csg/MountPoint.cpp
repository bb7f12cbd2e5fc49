/*
 * Ties an entity, named by its instance id, to the part that is the mount point's parent, and
 * keeps the two from colliding. setMountId is the centre: it switches the tick, removes the old
 * collision exclusion, stores the id and sets up the new exclusion. The tick then watches for an
 * entity that has gone or a body that was rebuilt and renews or ends the mount. m_exclusion
 * remembers which two objects were paired, so that exactly that pair can be undone later.
 */
#include "logic/csg/MountPoint.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/Entity.h"

#include <btBulletDynamicsCommon.h>

namespace QUADRON
{
namespace
{
// The handle of the body that simulates the part: its own or its join root's.
std::shared_ptr<InstanceRigidBody> bodyOf(BasePart& part)
{
    // The collider's user pointer leads to the instance that owns it, which may be another part
    // when parts are joined. The comparison with that owner's body rejects a collider that is not
    // its rigid body.
    btCollisionObject* collider = part.getCollider();
    if (collider == nullptr)
        return nullptr;
    BasePart* owner = BasePart::fromInstance(static_cast<Instance*>(collider->getUserPointer()));
    if (owner == nullptr || owner->getBody().get() != collider)
        return nullptr;
    return owner->getBody();
}

// The contacts of a pair that touched before it was excluded would stay in their manifold and
// keep pushing: the entity's pairs drop their algorithms, and only the pairs still allowed make
// new ones.
void dropContacts(BasePart& part, btCollisionObject& object)
{
    PhysicsWorld* physics = part.getPhysicsWorld();
    btDiscreteDynamicsWorld* dynamics = physics != nullptr ? physics->getDynamicsWorld() : nullptr;
    if (dynamics == nullptr || object.getBroadphaseHandle() == nullptr)
        return;
    dynamics->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(),
                                                                              dynamics->getDispatcher());
}
}

// Takes the pair off the ignore lists that still exist, so that no list keeps an entry on behalf
// of a destroyed mount point.
MountPoint::~MountPoint() { clearExclusion(m_nMountId); }

QUADRON_DEFINE_INSTANCE_TYPE(MountPoint, Instance, "MountPoint")

MountPoint* MountPoint::castToMountPoint(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<MountPoint*>(instance);
}

void MountPoint::notification(std::int32_t code, bool reversed)
{
    // A reversed notification is handled here before the base class sees it, a forward one after
    // it.
    if (reversed)
        handleNotification(code);
    Instance::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void MountPoint::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::MountPoint::handleNotification");
    switch (code)
    {
    case 1:
        // Setting the same id again reports no change, but it turns the tick on and makes the
        // exclusion anew.
        setMountId(m_nMountId);
        break;
    case 2:
        detachMounted();
        if (isInScene())
            disableTick(0);
        break;
    case TickNotificationBase:
        tick();
        break;
    default:
        break;
    }
}

void MountPoint::report(const char* name)
{
    const ZEPH::String property(name);
    markPropertyChanged(property);
    notifyPropertyChanged(property, ZEPH::String());
}

Entity* MountPoint::findEntity(std::int64_t id) const
{
    // Null both for an unknown id and for an instance that is not an entity; tick tells the two
    // apart.
    Instance* instance = getByInstanceId(id);
    return dynamic_cast<Entity*>(instance);
}

void MountPoint::setMountId(std::int64_t id)
{
    const bool inScene = getScene() != nullptr && isInScene();
    if (id != 0 && inScene)
        enableTick(0);
    else if (m_nMountId != 0 && id == 0 && inScene)
        disableTick(0);
    // Must come before the new id is stored and excluded: m_exclusion holds a single pair, and a
    // second one would overwrite the record needed to undo the first.
    if (m_nMountId != 0)
        clearExclusion(m_nMountId);
    const std::int64_t previous = m_nMountId;
    m_nMountId = id;
    if (id != previous)
    {
        unmountEntity(previous);
        report("mountId");
    }
    if (id != 0)
        excludeCollision(id);
    updateMountedEntity();
}

void MountPoint::excludeCollision(std::int64_t id)
{
    // A missing entity or body is not an error here: the tick calls again through followPartBody
    // until the pair can be made.
    Entity* entity = findEntity(id);
    if (entity == nullptr || getParent() == nullptr)
        return;
    BasePart* part = BasePart::fromInstance(getParent());
    if (part == nullptr)
    {
        ZEPH_LOG_WARNING("mountPoint instance s parent must be part!");
        return;
    }
    btCollisionObject* object = entity->getCollisionObject();
    std::shared_ptr<InstanceRigidBody> body = bodyOf(*part);
    if (object == nullptr || body == nullptr)
        return;
    // Each object has its own ignore list, so the pair is entered on both, and clearExclusion has
    // to take it off both.
    object->setIgnoreCollisionCheck(body.get(), true);
    body->setIgnoreCollisionCheck(object, true);
    m_exclusion = Exclusion{body, body.get(), object};
    // Comes after both lists are set; otherwise the pair could be given a new contact algorithm
    // straight away.
    dropContacts(*part, *object);
}

void MountPoint::clearExclusion(std::int64_t id)
{
    if (m_exclusion.entityKey == nullptr)
        return;
    // The entity's object may be gone with its entity, and the body with a rebuild: each side is
    // taken off whichever list still exists.
    if (std::shared_ptr<InstanceRigidBody> body = m_exclusion.body.lock())
        body->setIgnoreCollisionCheck(m_exclusion.entityKey, false);
    Entity* entity = findEntity(id);
    // The keys are compared as addresses and not followed. An entity that has since got another
    // collision object is left alone, as its list never had this entry.
    if (entity != nullptr && entity->getCollisionObject() == m_exclusion.entityKey)
        entity->getCollisionObject()->setIgnoreCollisionCheck(m_exclusion.bodyKey, false);
    m_exclusion = Exclusion{};
}

const btCollisionObject* MountPoint::getExcludedBody() const
{
    // The weak handle decides: once the body is gone, its stored address must not be given out.
    return m_exclusion.body.expired() ? nullptr : m_exclusion.bodyKey;
}

void MountPoint::followPartBody(Entity& entity, BasePart& part)
{
    std::shared_ptr<InstanceRigidBody> body = bodyOf(part);
    // Nothing to do while the body is missing or the pair is unchanged. The expired check matters
    // because a rebuilt body may be allocated at the address of the old one and would then look
    // the same.
    if (body == nullptr || (body.get() == m_exclusion.bodyKey && !m_exclusion.body.expired() &&
                            entity.getCollisionObject() == m_exclusion.entityKey))
        return;
    clearExclusion(m_nMountId);
    excludeCollision(m_nMountId);
}

void MountPoint::tick()
{
    if (m_nMountId == 0)
        return;
    Instance* instance = getByInstanceId(m_nMountId);
    if (instance == nullptr)
    {
        // Clearing the id this way also stops the tick, removes the exclusion and reports
        // "mountId".
        setMountId(0);
        return;
    }
    Entity* entity = findEntity(m_nMountId);
    // The instance exists but is not an entity: the id is kept and nothing is followed.
    if (entity == nullptr)
        return;
    if (BasePart* part = BasePart::fromInstance(getParent()))
    {
        followPartBody(*entity, *part);
        return;
    }
    ZEPH_LOG_WARNING("mountPoint instance s pa  rent must be part!");
}

void MountPoint::setPos(const ZEPH::Vector3& position)
{
    // An equal position returns early, so setting the same value neither reports a change nor
    // updates the entity.
    if (position == m_mountTransform.getPosition())
        return;
    m_mountTransform.setPosition(position);
    report("pos");
    updateMountedEntity();
}

void MountPoint::setRotation(const ZEPH::Vector3& degrees)
{
    if (degrees == getRotation())
        return;
    m_mountTransform.setRotation(degrees);
    report("rotation");
    updateMountedEntity();
}
}
