/*
 * Finds what an entity stands on and draws the consequences: which part or entity carries it, and
 * which movement status scripts are told. A contact test just under the feet fills
 * collidableUnderfoot, which the standing target and the status then read, so it has to be current
 * before they run. Riding works beside this: the seat follows from the mount's body rotation, and
 * a dismount pushes the entity away from blocks it touches. The remaining methods keep links and
 * body state consistent, such as who targets whom and which move controller is attached.
 */
#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/ColliderQueryFilter.h"
#include "logic/world/CollisionClassNames.h"
#include "logic/world/Entity.h"
#include "logic/world/FinitePosition.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MoveBase.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/UnderfootChoice.h"
#include "logic/world/World.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <cmath>
#include <vector>

namespace QUADRON
{
namespace
{
// The feet are tested this much lower and taller, with this margin and contact distance.
constexpr float UnderfootReach = 0.04f;
// How far below a carrier must be met to confirm a hitch.
constexpr float HitchConfirmDepth = 3.0f;
// What a dismount pushes out of, around the box, and the contact distance that counts.
constexpr float DebusCellReach = 0.04f;
constexpr float DebusContactDistance = 0.02f;

// The contacts under the feet that could carry the entity: what it collides with, and surfaces
// not steeper than the map lets it walk on.
class UnderfootContacts : public ContactTestCallback
{
public:
    UnderfootContacts(const Entity& self, float walkableY)
        : m_self(self)
        , m_walkableY(walkableY)
    {
    }

    bool needsCollisionWithBlock(const BlockPos& pos, btBroadphaseProxy*) const override
    {
        return m_self.canCollideWithBlock(pos);
    }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        if (instance == nullptr)
            return true;
        // Every Object is settled here, so the part check below sees only instances that are no
        // Object. A pushable object never counts as ground.
        if (const auto* object = dynamic_cast<const Object*>(instance))
            return object->isActiveInMap() && isFinitePosition(object->getPosition()) &&
                   !object->getObjectConfig()->pushable && m_self.canCollideWith(*object);
        if (const BasePart* part = BasePart::fromInstance(instance))
            return part->getUseCollide();
        // Other instances pass, except collision objects while withCollisionObjects is off.
        return !instance->isKindOf(CollisionClassNames::collisionObject()) || withCollisionObjects;
    }

    void onResult(const ContactTestResult& contact) override
    {
        PhysicsCpuTiming timing("updateCollidableUnderfoot-handleResult");
        if (contact.normal.y > m_walkableY)
            contacts.push_back(contact);
    }

    std::vector<ContactTestResult, ZEPH::SA<ContactTestResult>> contacts;
    bool withCollisionObjects = true;

private:
    const Entity& m_self;
    float m_walkableY;
};
}

void Entity::updateCollidableUnderfoot()
{
    PhysicsCpuTiming timing("updateCollidableUnderfoot");
    // Both are cleared before the early return: without a collider or map the entity has nothing
    // underfoot, and no old stamp can make refreshCollidableUnderfoot skip the next test.
    collidableUnderfoot = ContactTestResult();
    m_underfootStamp.valid = false;
    InstanceRigidBody* collider = getRigidBody();
    MapInstance* map = getMap();
    if (collider == nullptr || map == nullptr || collider->getCollisionShape() == nullptr)
        return;

    // A contact counts when its normal's y is above this limit. With a slope sine of 0.3 the limit
    // is 0.7: a flat floor (1.0) passes, a wall (0.0) does not.
    UnderfootContacts test(*this, 1.0f - map->getMaxCanMoveSlopeSin());
    filterLikeTheCollider(*this, &test, nullptr);
    if (!ZEPH::WorldConfig::get().useNewCollisionFiltering)
        test.withCollisionObjects = getObjectConfig()->checkCollisionObjectCollision;
    test.m_closestDistanceThreshold = UnderfootReach;

    btCollisionShape* shape = collider->getCollisionShape();
    // Set before the box is measured, since Bullet's shape boxes can include the margin and the
    // height is taken from that box.
    shape->setMargin(UnderfootReach);
    btVector3 low;
    btVector3 high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    const btScalar height = high.y() - low.y();
    // Kept to be put back after the test, because entities of one kind can share the
    // configuration's shape.
    const btVector3 scaling = shape->getLocalScaling();
    // A shape without height has no taller form: it is tested as it is.
    const bool stretch = height > 0.0f && std::isfinite(height);
    // The factor adds the reach to the height: a shape 2.0 tall is scaled by 1.02 to 2.04. If its
    // origin is at the centre, it grows 0.02 each way, and with the drop of 0.04 its bottom sits
    // 0.06 lower.
    if (stretch)
        shape->setLocalScaling(scaling * btVector3(1.0f, 1.0f + UnderfootReach / height, 1.0f));
    btTransform lowered = collider->getWorldTransform();
    lowered.getOrigin() -= btVector3(0.0f, UnderfootReach, 0.0f);
    map->getPhysicsWorld().contactTestShape(shape, lowered, test);
    if (stretch)
        shape->setLocalScaling(scaling);
    // Stamped before the check for contacts, so a test that found nothing is not repeated within
    // the tick either.
    m_underfootStamp = {collider, map, collider->getWorldTransform(), getTickCount(), true};

    if (test.contacts.empty())
        return;
    collidableUnderfoot = chooseUnderfoot(test.contacts);
    // While nothing is underfoot this keeps its last value, as the return above skips it.
    underfootContactY = collidableUnderfoot.position.y;
}

// The test reaches below the feet, so a contact may still leave a small gap; the move down by the
// same reach closes it. With nothing underfoot the entity stays where it is.
void Entity::updateUnderfootAndSettle()
{
    updateCollidableUnderfoot();
    if (collidableUnderfoot.target.getKind() != TestTarget::Nothing)
        moveUntilCollide(ZEPH::Vector3(0.0f, -UnderfootReach, 0.0f));
}

// Repeats the test only if the collider, its exact transform, the map or the tick differs from the
// stamp. A change of the surroundings within the same tick goes unnoticed here;
// updateCollidableUnderfoot tests regardless.
void Entity::refreshCollidableUnderfoot()
{
    const InstanceRigidBody* collider = getRigidBody();
    const UnderfootStamp& last = m_underfootStamp;
    if (last.valid && collider != nullptr && collider == last.collider && getMap() == last.map &&
        last.tick == getTickCount() && collider->getWorldTransform() == last.transform)
        return;
    updateCollidableUnderfoot();
}

// Reads collidableUnderfoot without testing again. A part underfoot sets standingPartId, an entity
// sets hitchingToId, and hitchingPos is the offset that getHitchDisplacement later uses to carry
// this entity along.
void Entity::updateStandingTarget()
{
    const std::int64_t previousPartId = standingPartId;
    standingPartId = 0;
    const TestTarget& underfoot = collidableUnderfoot.target;
    if (underfoot.getKind() == TestTarget::Nothing)
    {
        hitchingToId = 0;
        standingPartAnchor = ZEPH::Vector3::ZERO;
    }
    else if (Instance* instance = underfoot.findInstance())
    {
        // An entity that cannot be hitched to hands on its own hitch: standing on one that is
        // hitched to entity 9 gives 9, and on one hitched to nothing gives 0.
        if (const auto* carrier = dynamic_cast<const Entity*>(instance))
            hitchingToId = carrier->config->canHitching ? carrier->getObjID() : carrier->hitchingToId;
        else if (BasePart* part = BasePart::fromInstance(instance))
        {
            standingPartId = part->getInstanceID();
            const ZEPH::Vector3 local = part->toLocalPosition(getPosition(), true);
            // Taken before hitchingPos is overwritten. On a part just stepped on, both positions
            // are the same, so their difference shows no movement.
            prevHitchingPos = previousPartId == standingPartId ? hitchingPos : local;
            hitchingPos = local;
            const TestTarget& last = lastCollidableUnderfoot.target;
            const bool cameFromOtherPart = last.getKind() == TestTarget::InstanceTarget && last.getInstanceId() >= 1 &&
                                           last.getInstanceId() != standingPartId;
            // The anchor stays at the first local position on a part until nothing is underfoot or
            // the last contact was another instance. The zero vector stands for unset.
            if (standingPartAnchor == ZEPH::Vector3::ZERO || cameFromOtherPart)
                standingPartAnchor = hitchingPos;
        }
    }
    // Standing on a part does not clear an earlier hitch, so an old carrier also goes through the
    // checks below.
    if (hitchingToId == 0)
        return;

    // The hitch survives only if the carrier exists at a finite position, both have colliders and
    // the sweep meets it. Each failure sets the id to 0, which leaves getHitchDisplacement with
    // the part, if there is one.
    const Entity* carrier = getWorld() != nullptr ? getWorld()->getEntity(hitchingToId) : nullptr;
    if (carrier == nullptr || !isFinitePosition(carrier->getPosition()))
    {
        hitchingToId = 0;
        return;
    }
    btCollisionObject* own = getCollisionObject();
    btCollisionObject* theirs = carrier->getCollisionObject();
    if (own == nullptr || theirs == nullptr || getMap() == nullptr)
    {
        hitchingToId = 0;
        return;
    }
    ClosestCollisionTest<SweepTestCallback> below;
    filterLikeTheCollider(*this, nullptr, &below);
    // A carrier taken over from the entity underfoot can lie beneath that entity, out of the
    // contact test's reach, so this looks 3 units down.
    getMap()->getPhysicsWorld().sweepTestAgainst(own, ZEPH::Vector3(0.0f, -HitchConfirmDepth, 0.0f), theirs, below, 0.0f);
    if (!below.hit)
    {
        hitchingToId = 0;
        return;
    }
    // The offset is in world axes, as getHitchDisplacement adds it to the carrier's position
    // without turning it. It replaces a part's local position, which fits the order there: the
    // carrier is asked first.
    hitchingPos = getPosition() - carrier->getPosition();
}

// Returns true only when a change was announced. fallStartY holds the highest cell since the
// ground was left: rising from 10 to 13 and dropping to 11 leaves 13, and standing on the ground
// resets it to -1.
bool Entity::updateEntityMoveStatus(bool moved)
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::updateEntityMoveStatus");
    if (!config->checkMoveStatus)
        return false;
    // Run by every late tick of every entity: a standing entity that did not move leaves early.
    fallStartY = onGround ? -1 : std::max(fallStartY, entityBlockPos().y);
    if (moveStatus == 2 && !isMoving && !moved)
        return false;

    // Stepping between blocks of the same id is no change, so a floor of one kind stays quiet. For
    // other changes the 1 works because no case below yields it: a walker with status 3 is
    // announced again, with 1 as the old status.
    if (!(lastCollidableUnderfoot.target == collidableUnderfoot.target))
    {
        const bool sameBlockKind = lastCollidableUnderfoot.target.getKind() == TestTarget::Block &&
                                   collidableUnderfoot.target.getKind() == TestTarget::Block &&
                                   getLastCollidableUnderfootBlockId() == getCollidableUnderfootBlockId();
        // Marks the change, so that the status is announced again.
        if (!sameBlockKind)
            moveStatus = 1;
    }

    // A moving entity on the ground counts as descending (10) only if it sank by more than 0.01
    // plus this since lastPos: with 0.05, going from 5.0 to 4.95 is still walking.
    const float moveDownGravity = getMap() != nullptr ? getMap()->getMoveDownGravity() : 0.0f;
    if (isSwimming())
        nextMoveStatus = isMoving ? 6 : 7;
    else if (!onGround)
    {
        if (forceSwimMode || flyMode != 0.0f || prop.flyModulus != 0.0f)
            nextMoveStatus = isMoving ? 12 : 13;
        else
            nextMoveStatus = isFalling ? 9 : 8;
    }
    else if (isMoving)
    {
        // Climbing and descending are asked before the moving style, so a sprinting entity on a
        // climbable surface gets 11, not 5.
        if (isClimbing() != ZEPH::Vector3::ZERO)
            nextMoveStatus = 11;
        else if (lastPos.y > getPosition().y + 0.01f + moveDownGravity)
            nextMoveStatus = 10;
        else if (movingStyle == Normal)
            nextMoveStatus = 3;
        else if (movingStyle == Sneak || movingStyle == Walk)
            nextMoveStatus = 4;
        else if (movingStyle == Sprint)
            nextMoveStatus = 5;
        else
            nextMoveStatus = 2;
    }
    else
        nextMoveStatus = 2;

    if (nextMoveStatus != moveStatus)
    {
        // Sent before the assignment, because the last argument is the old status.
        entityScriptEvent("moveStatusChange", getObjID(), nextMoveStatus, moveStatus);
        moveStatus = nextMoveStatus;
        return true;
    }
    return false;
}

ZEPH::Quaternion Entity::getBodyRotation() const
{
    if (config->useAxisRotation != 0)
        return getAxisRotation();
    // A locked angle counts as zero. The yaw enters negated, 30 as -30, and seat offsets are
    // turned by the result, so a changed sign would move riders around their mount.
    const float pitch = prop.lockRotateBodyPitch != 0 ? 0.0f : getRotationPitch();
    const float yaw = prop.lockRotateBodyYaw != 0 ? 0.0f : -getRotationYaw();
    const float roll = prop.lockRotateBodyRoll != 0 ? 0.0f : getRotationRoll();
    return ZEPH::Quaternion::fromEulerAngles(pitch, yaw, roll);
}

// Puts the rider at the mount's position plus the turned seat offset: an unturned mount at (10, 5,
// 10) with the seat (0, 1, 0) gives (10, 6, 10). False means there is no seat to follow, and
// nothing was changed. setRideOn calls this before it measures where the rider's shape belongs in
// the root.
bool Entity::updateRideSeat()
{
    if (rideOnId <= 0 || cameraMode || getWorld() == nullptr)
        return false;
    const Entity* ride = getWorld()->getEntity(rideOnId);
    if (ride == nullptr || rideOnIdx < 0 || static_cast<std::size_t>(rideOnIdx) >= ride->config->ridePos.size())
        return false;
    const ZEPH::Vector3 seat =
        ride->getPosition() + ride->getBodyRotation() * ride->config->ridePos[static_cast<std::size_t>(rideOnIdx)].position;
    if (seat != getPosition())
        setPosition(seat);
    // A rider counts as standing even while its mount is in the air, which keeps it out of the
    // falling and walking statuses.
    onGround = true;
    isMoving = false;
    return true;
}

void Entity::slideMove(const ZEPH::Vector3& displacement, const ZEPH::Vector3& start)
{
    const SweepResult hit = sweep(displacement, ZEPH::Vector3::ZERO);
    if (!hit.collided)
    {
        move(displacement);
        collidableUnderfoot = ContactTestResult();
        // Measured from the caller's start and only horizontally: a purely vertical move does not
        // count as moving.
        isMoving = getPosition().x != start.x || getPosition().z != start.z;
        return;
    }
    ZEPH::Vector3 slid = displacement;
    move(displacement * hit.moveRatio);
    slideOn(slid, hit, false);
    // After a hit at ratio 0.25 this spends the remaining 0.75 of slid, as slideOn left it.
    moveUntilCollide(slid * (1.0f - hit.moveRatio));
    moveUntilCollide(slid);
}

void Entity::debusFromRide(const ZEPH::Vector3& offset)
{
    const ZEPH::Vector3 start = getPosition();
    btCollisionObject* collider = getCollisionObject();
    // At most two pushes are made, and the box is taken anew for each because the first one moved
    // the entity.
    for (int pass = 1; pass < 3; ++pass)
    {
        const ZEPH::Box box = getBoundingBox();
        if (!box.isValid || collider == nullptr || getMap() == nullptr)
            break;
        const ZEPH::Vector3 low = box.vMin - ZEPH::Vector3(DebusCellReach, DebusCellReach, DebusCellReach);
        const ZEPH::Vector3 high = box.vMax + ZEPH::Vector3(DebusCellReach, DebusCellReach, DebusCellReach);
        ZEPH::Vector3 sum = ZEPH::Vector3::ZERO;
        int count = 0;
        const ZEPH::Vector3& position = getPosition();
        // The widened box decides the cells: an extent from 0.0 to 1.0 becomes -0.04 to 1.04 and
        // covers the cells -1, 0 and 1.
        for (std::int32_t x = ZEPH::Math::FloorToInt(low.x); x < std::ceil(high.x); ++x)
            for (std::int32_t y = ZEPH::Math::FloorToInt(low.y); y < std::ceil(high.y); ++y)
                for (std::int32_t z = ZEPH::Math::FloorToInt(low.z); z < std::ceil(high.z); ++z)
                {
                    BooleanCollisionTest<ContactTestCallback> touching;
                    touching.m_closestDistanceThreshold = DebusContactDistance;
                    getMap()->getPhysicsWorld().contactTestBlock(collider, BlockPos{x, y, z}, touching);
                    if (!touching.hit)
                        continue;
                    sum += ZEPH::Vector3(static_cast<float>(x) + 0.5f - position.x, static_cast<float>(y) + 0.5f - position.y,
                                         static_cast<float>(z) + 0.5f - position.z);
                    ++count;
                }
        if (count == 0)
        {
            if (pass == 1)
                slideMove(offset, start);
            break;
        }
        // Moves by twice the mean offset to the touched cells' centres, the other way. At (0.5, 1,
        // 0.5), touching only the cell (1, 1, 0), the mean is (1, 0.5, 0) and the push (-2, -1,
        // 0).
        slideMove(-(sum / static_cast<float>(count)) * 2.0f, start);
    }
    slideMove(offset, start);
}

// Keeps both ends in step: targetedBy of the target holds this entity's id. Erasing comes before
// inserting, so setting the same target again leaves the link in place. An id that names no entity
// is stored all the same.
void Entity::setTargetId(std::int32_t id)
{
    World* world = getWorld();
    if (Entity* previous = world != nullptr ? world->getEntity(targetId) : nullptr)
        previous->targetedBy.erase(getObjID());
    targetId = id;
    if (Entity* next = world != nullptr ? world->getEntity(id) : nullptr)
        next->targetedBy.insert(getObjID());
}

void Entity::setColliderMass(float mass)
{
    InstanceRigidBody* body = getRigidBody();
    if (body == nullptr)
        return;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // Mass 0 skips the shape checks and keeps zero inertia, which Bullet takes as a static body.
    // Any other mass is refused in the editor or for a missing or empty shape, and the body keeps
    // its old mass.
    if (mass != 0.0f)
    {
        btCollisionShape* shape = body->getCollisionShape();
        const bool inEditor = getWorld() != nullptr && getWorld()->checkEditor(-1);
        if (shape == nullptr || shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE || inEditor)
            return;
        shape->calculateLocalInertia(mass, inertia);
    }
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
}

void Entity::changeMoveNode(Instance* node)
{
    if (getObjectConfig()->moveNodeMode == 0)
        return;
    // A null node passes the checks below as a null controller and so only removes the current
    // one.
    auto* controller = dynamic_cast<MoveBase*>(node);
    if (node != nullptr && controller == nullptr)
    {
        ZEPH_LOG_ERROR("changeMoveNode: %s is no move controller", node->getTypeName().c_str());
        return;
    }
    // A controller stays with the entity it was bound to: taking one from another entity would
    // leave both naming it, and the other would free it under this one.
    if (controller != nullptr && (controller->getRemoved() || (controller->getEntity() != nullptr &&
                                                                controller->getEntity() != this)))
    {
        ZEPH_LOG_ERROR("changeMoveNode: the controller belongs to another entity or is removed");
        return;
    }
    // Must come before the removal below, which would otherwise destroy the very controller being
    // set.
    if (controller != nullptr && controller == getMoveNode())
        return;
    if (MoveBase* current = getMoveNode())
    {
        // Detached first, so that nothing run by destroy still finds it through getMoveNode.
        setMoveNode(nullptr);
        current->destroy();
    }
    if (controller == nullptr)
        return;
    setMoveNode(controller);
    controller->setEntity(this);
    controller->setParent(this);
}

// The flag changes only in a world that disables the tick of static entities, while voxel viewing
// stops or starts in either case.
void Entity::setStatic(bool on)
{
    if (getWorld() != nullptr && getWorld()->disableStaticEntityTick)
        isStaticEntity = on;
    if (on)
        stopViewingVoxels();
    else if (getMap() != nullptr)
        startViewingVoxels();
}
}
