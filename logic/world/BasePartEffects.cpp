/*
 * Applies changes of a part's physical properties to its live collider and moves the part between
 * its own body and the shared static roots when a change calls for it. Setters store the value
 * first, so addToPhysicsWorld can apply it later if there is no collider yet. Changes that affect
 * which root a part belongs to follow a fixed order: leave under the old state, switch, enter
 * under the new one. Touch-checking and individual parts are kept out of the roots, and
 * breakWeldsByImpulse splits weld groups after a hard contact.
 */
#include "engine/config/WorldConfig.h"
#include "logic/physics/ContactManifold.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsNumbers.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/World.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>

namespace QUADRON
{
namespace
{
bool autoJoinAnchorParts() { return ZEPH::WorldConfig::get().autoJoinAnchorParts; }

void setCollisionFlag(btCollisionObject& object, int flag, bool on)
{
    object.setCollisionFlags(on ? object.getCollisionFlags() | flag : object.getCollisionFlags() & ~flag);
}

// Gravity is zero when there is no physics world or it has no dynamics world.
btVector3 worldGravity(const PhysicsWorld* world)
{
    return world != nullptr && world->getDynamicsWorld() != nullptr ? world->getDynamicsWorld()->getGravity()
                                                                    : btVector3(0, 0, 0);
}
}

// Removal reads m_bJoinRootStatic to know whether to take out a body or a child shape, so the flag
// may only change between the two calls.
void BasePart::rejoin(bool joinRootStatic)
{
    removeFromPhysicsWorld();
    m_bJoinRootStatic = joinRootStatic;
    colliderChanged();
    addToPhysicsWorld();
}

void BasePart::setRestitution(float restitution)
{
    // A refused number leaves the field, the collider and the property report untouched.
    if (!acceptsPhysicsNumber(restitution, "BasePart restitution"))
        return;
    m_fRestitution = restitution;
    if (btCollisionObject* collider = getCollider())
        collider->setRestitution(restitution);
    reportProperty("restitution");
}

void BasePart::setFriction(float friction)
{
    if (!acceptsPhysicsNumber(friction, "BasePart friction"))
        return;
    m_fFriction = friction;
    if (btCollisionObject* collider = getCollider())
    {
        // For a welded or joined part this is the shared body, so the last value written applies
        // to the whole group.
        collider->setFriction(friction);
        const int shapeType = collider->getCollisionShape() != nullptr ? collider->getCollisionShape()->getShapeType()
                                                                       : INVALID_SHAPE_PROXYTYPE;
        // Round shapes roll and spin for ever without it.
        if (!collider->isStaticOrKinematicObject() && shapeType != BOX_SHAPE_PROXYTYPE &&
            shapeType != CONVEX_HULL_SHAPE_PROXYTYPE && shapeType != COMPOUND_SHAPE_PROXYTYPE)
        {
            collider->setRollingFriction(0.01f);
            collider->setSpinningFriction(0.001f);
        }
        if (btRigidBody* body = btRigidBody::upcast(collider))
            body->updateInertiaTensor();
    }
    reportProperty("friction");
}

void BasePart::setUseGravity(bool useGravity)
{
    m_bUseGravity = useGravity;
    btRigidBody* body = getConstraintBody();
    if (getScene() != nullptr && body != nullptr)
    {
        if (useGravity)
        {
            // The flag alone doesn't change the gravity a body already has; it tells the world
            // whether to hand out its own. Both are set so the change takes effect now and lasts
            // when world gravity is set again.
            body->setGravity(worldGravity(getPhysicsWorld()));
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        }
        else
        {
            body->setGravity(btVector3(0, 0, 0));
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        }
        // A sleeping body would otherwise hang in place or rest until something touched it.
        body->activate(true);
    }
    reportProperty("useGravity");
}

void BasePart::setUseCollide(bool useCollide)
{
    if (useCollide == m_bUseCollide)
        return;
    m_bUseCollide = useCollide;
    reportProperty("useCollide");
    if (getCollider() == nullptr)
        return;
    // Welds follow the new collide state. Merging frees this part's body and splitting gives it
    // a new one, so the collider is read after the rebuild.
    m_constraints.rebuildFixedConstraints();
    if (!m_bJoinRootStatic)
    {
        if (btCollisionObject* collider = getCollider())
            setCollisionFlag(*collider, btCollisionObject::CF_NO_CONTACT_RESPONSE, !useCollide);
        return;
    }
    // The collider is the shared root's: the part moves to the root of its new state instead.
    m_bUseCollide = !useCollide;
    removeFromPhysicsWorld();
    m_bUseCollide = useCollide;
    addToPhysicsWorld();
}

// Records the wish as well as applying it; forceAnchor(false) returns to this recorded value.
void BasePart::setUseAnchor(bool anchored)
{
    m_bAnchorSetting = anchored;
    applyAnchor(anchored);
}

void BasePart::applyAnchor(bool anchored)
{
    // Set ahead of updateMass, which gives an anchored part no mass.
    m_bUseAnchor = anchored;
    updateMass(m_fMass);
    reportProperty("useAnchor");
    if (autoJoinAnchorParts())
    {
        const bool target = m_bCheckTouchEvent || m_bIndividual ? false : anchored;
        if (target != m_bJoinRootStatic)
            rejoin(target);
    }
    // A released part gets a fresh shape, which also works out its mass again. Outside a scene
    // this does nothing.
    if (!anchored)
        buildCollider(true);
}

// Anchors the part for a time without touching m_bAnchorSetting. Outside the editor it also joins
// the static root, even where automatic joining is off; where it is on, applyAnchor reaches the
// same target and doesn't rejoin a second time.
void BasePart::forceAnchor(bool force)
{
    if (!force)
    {
        applyAnchor(m_bAnchorSetting);
        return;
    }
    const World* world = World::get();
    if (world == nullptr || !world->checkEditor(-1))
    {
        const bool target = !(m_bCheckTouchEvent || m_bIndividual);
        if (target != m_bJoinRootStatic)
            rejoin(target);
    }
    applyAnchor(true);
}

void BasePart::setCollisionGroup(std::int32_t group)
{
    if (group == m_nCollisionGroup)
        return;
    m_nCollisionGroup = group;
    // Group and mask are handed over when a body is added, so the part has to leave and enter
    // again. With the older filtering the group plays no part in the choice and is just stored.
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        removeFromPhysicsWorld();
        addToPhysicsWorld();
    }
}

void BasePart::setJoinRootStatic(bool join)
{
    if (m_bCheckTouchEvent || m_bIndividual)
        join = false;
    if (join != m_bJoinRootStatic)
        rejoin(join);
}

// Touch checking takes the part out of its static root. Turning it off again doesn't put it back.
void BasePart::setCheckTouchEvent(bool check)
{
    m_bCheckTouchEvent = check;
    if (check && m_bJoinRootStatic)
        rejoin(false);
}

void BasePart::setIndividual(bool individual)
{
    m_bIndividual = individual;
    reportProperty("individual");
    if (autoJoinAnchorParts() && (m_bCheckTouchEvent || m_bIndividual) && m_bJoinRootStatic)
        rejoin(false);
}

void BasePart::onSelectableChanged()
{
    if (!m_bJoinRootStatic)
        return;
    // Out of the root of the former state, into the one of the new state.
    m_nFormerRootIndex = 2 * (getSelectable() ? 0 : 1) + (m_bUseCollide ? 1 : 0);
    removeFromPhysicsWorld();
    // Must be cleared before adding, or the part would go back into the root it just left.
    m_nFormerRootIndex = -1;
    addToPhysicsWorld();
}

// Takes the part and the parts below it out of the static roots. It descends only through children
// that are parts, so a part under another kind of child isn't reached.
void BasePart::leaveStaticRoots()
{
    if (m_bJoinRootStatic)
        rejoin(false);
    for (Instance* child : getAllChild())
    {
        if (BasePart* part = fromInstance(child))
            part->leaveStaticRoots();
    }
}

void BasePart::setKinematic(bool kinematic)
{
    m_bKinematic = kinematic;
    btRigidBody* body = getConstraintBody();
    // The wish stays stored in these cases, and addToPhysicsWorld sets the flag when the part
    // enters the world.
    if (body == nullptr || getScene() == nullptr || !findJoinRoot()->isSimulatedLocally())
        return;
    setCollisionFlag(*body, btCollisionObject::CF_KINEMATIC_OBJECT, kinematic);
    // Bullet gives no world gravity to a body that is added while kinematic, so it is supplied
    // here when the body turns dynamic.
    if (!kinematic && m_bUseGravity)
        body->setGravity(worldGravity(getPhysicsWorld()));
    // Forced, because Bullet ignores a plain wake-up for static and kinematic bodies.
    body->activate(true);
}

// Breaks the fixed joints of either part when the contact's total impulse exceeds the holding
// limit; an impulse equal to the limit still holds. It needs at least one welded part and no
// anchored one, and returns whether anything broke.
bool BasePart::breakWeldsByImpulse(btPersistentManifold& manifold, BasePart* other)
{
    if (other == nullptr || (!m_spliceInfo.enable && !other->m_spliceInfo.enable) || m_bUseAnchor ||
        other->m_bUseAnchor)
        return false;
    const btScalar sum = ContactManifold::appliedImpulse(manifold);
    if (sum <= ContactManifold::WeldHoldingImpulse)
        return false;
    // Read before the welds break: a split clears the pairs of the tree's body, and the manifold
    // with them.
    struct Contact
    {
        btVector3 impulse;
        btVector3 onA;
        btVector3 onB;
    };
    std::array<Contact, MANIFOLD_CACHE_SIZE> contacts;
    const int count = std::min(manifold.getNumContacts(), static_cast<int>(contacts.size()));
    for (int i = 0; i < count; ++i)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        contacts[i] = {point.m_normalWorldOnB * point.getAppliedImpulse(), point.getPositionWorldOnA(),
                       point.getPositionWorldOnB()};
    }
    // Each side is tested against the full impulse, not a half share, and a side that isn't welded
    // is never asked.
    const bool brokeA = m_spliceInfo.enable && m_constraints.breakFixedConstraints(sum);
    const bool brokeB = other->m_spliceInfo.enable && other->m_constraints.breakFixedConstraints(sum);
    // The impulses the solver spent on the welded group go to the freed parts, so they fly apart.
    for (int i = 0; i < count; ++i)
    {
        const Contact& contact = contacts[i];
        // Only a side that broke free is pushed. The lever arm runs from the part's position to
        // the contact point, so a hit away from that position also makes the part spin.
        if (brokeA)
            applyImpulse(fromBullet(-contact.impulse), fromBullet(contact.onA) - getPosition());
        if (brokeB)
            other->applyImpulse(fromBullet(contact.impulse), fromBullet(contact.onB) - other->getPosition());
    }
    return brokeA || brokeB;
}
}
