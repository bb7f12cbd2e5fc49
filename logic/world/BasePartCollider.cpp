/*
 * Gives a part its Bullet collider and keeps the two in step. A part stands on its own body, is
 * welded into the compound of a joined parent, or sits as a child shape in one of the world's
 * shared static roots; colliderOwner works out which. buildCollider makes the shape, setBodyShape
 * installs it, addToPhysicsWorld enters it into the world or a root, and syncBodyTransform carries
 * later moves across. Removal finds the root and the child from the part's current flags and
 * shape, so these must keep their old values until removeFromPhysicsWorld has run.
 */
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/JointCompoundShape.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/RootStaticPart.h"
#include "logic/world/World.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <vector>

namespace QUADRON
{
namespace
{
// Bullet's stock filter wants group & mask to be non-zero both ways. Dynamic against static gives
// 1025 & -1027 = 1 and 1026 & -1 = 1026, so they meet; static against static gives 1026 & -1027 =
// 0, so they don't.
constexpr int DynamicPartGroup = 1025;
constexpr int StaticPartGroup = 1026;
// Every group but 2 and 1024: static and kinematic bodies never meet each other.
constexpr int StaticPartMask = -1027;

// The rows of the collision matrix for every group bit set.
int maskOfGroups(std::int32_t group)
{
    // A group of 5 has bits 0 and 2 set and yields matrix[0] | matrix[2]. A group of 0 yields an
    // empty mask, and bits at or above LayerCount add nothing.
    const ZEPH::WorldConfig::CollisionMatrix& matrix = ZEPH::WorldConfig::get().collisionMatrix;
    std::uint32_t mask = 0;
    for (std::size_t bit = 0; bit < ZEPH::WorldConfig::LayerCount; ++bit)
    {
        if ((static_cast<std::uint32_t>(group) >> bit) & 1u)
            mask |= matrix[bit];
    }
    return static_cast<int>(mask);
}

bool inEditor()
{
    // Without a world the answer is no, so mass is then worked out as in a running game.
    const World* world = World::get();
    return world != nullptr && world->checkEditor(-1);
}

void setFlag(btCollisionObject& object, int flag, bool on)
{
    object.setCollisionFlags(on ? object.getCollisionFlags() | flag : object.getCollisionFlags() & ~flag);
}
}

PhysicsWorld* BasePart::getPhysicsWorld() const
{
    Scene* scene = getScene();
    return scene != nullptr ? scene->getPhysicsWorld() : nullptr;
}

// Packs two part states into a root index from 0 to 3: selectable is worth 2 and colliding is
// worth 1, so a selectable part that doesn't collide belongs to root 2. A former index that is not
// negative overrides this, which lets onSelectableChanged take the part out of the root it was in
// before the change.
int BasePart::staticRootIndex() const
{
    if (m_nFormerRootIndex >= 0)
        return m_nFormerRootIndex;
    return 2 * (const_cast<BasePart*>(this)->getSelectable() ? 1 : 0) + (m_bUseCollide ? 1 : 0);
}

// Lets the owner settle its welds before its body is read. findCollider skips that step and
// returns whatever body the owner has at the moment. Both may return null.
btCollisionObject* BasePart::getCollider()
{
    BasePart* owner = colliderOwner();
    owner->settleWelds();
    return owner->m_pBody.get();
}

btCollisionObject* BasePart::findCollider() { return colliderOwner()->m_pBody.get(); }

// Climbs until it reaches the part whose body stands for this one: first from a static member to
// its root, then from a welded part to its join parent, and again from there. A part with neither
// link returns itself. The climb stops only at a part without a further link, so join parents must
// not form a cycle.
BasePart* BasePart::colliderOwner()
{
    BasePart* part = this;
    for (;;)
    {
        while (part->m_bJoinRootStatic)
        {
            PhysicsWorld* world = part->getPhysicsWorld();
            BasePart* root = world != nullptr ? world->getStaticRoot(part->staticRootIndex()) : nullptr;
            // A root that doesn't exist yet ends this climb, and the part then answers with its
            // own body or its join parent's.
            if (root == nullptr || root == part)
                break;
            part = root;
        }
        BasePart* joinParent = part->m_spliceInfo.joinParent;
        if (!part->m_spliceInfo.enable || joinParent == nullptr || joinParent == part)
            return part;
        part = joinParent;
    }
}

namespace
{
// One count for every library that reads it: a header-held one would be copied into each.
std::atomic<std::uint64_t> g_colliderEpoch{0};
}

// The count moves when a body is created or replaced and when a part enters or leaves the static
// roots, so an unequal value means an earlier look-up may be stale. Relaxed order is enough for
// the count itself, but it publishes no other data between threads.
std::uint64_t BasePart::colliderEpoch() { return g_colliderEpoch.load(std::memory_order_relaxed); }

void BasePart::colliderChanged() { g_colliderEpoch.fetch_add(1, std::memory_order_relaxed); }

// Returns the body that forces, velocities and mass changes act on. For a welded or joined part
// this is the shared body, so a change made through it reaches the whole group. It is null when
// there is no collider or the collider is no rigid body.
btRigidBody* BasePart::getConstraintBody()
{
    // A part that stands alone skips the join look-ups: vehicles and scripts push every tick.
    if (answersOwnBody())
        return m_pBody.get();
    btCollisionObject* collider = getCollider();
    return collider != nullptr ? btRigidBody::upcast(collider) : nullptr;
}

// Swaps the body pointer and nothing else: world membership and m_bInPhysicsWorld stay as they
// are, so the caller has to keep them in line with the new body.
void BasePart::setBody(std::shared_ptr<InstanceRigidBody> body)
{
    m_pBody = std::move(body);
    colliderChanged();
}

std::shared_ptr<btCollisionShape> BasePart::getCollisionShape() const
{
    return m_pBody != nullptr ? m_pBody->getSharedShape() : nullptr;
}

void BasePart::tagShape(btCollisionShape& shape)
{
    // The pointer passes through void*, so it must be stored as Instance*, the same type that
    // removeChildShapeFrom and updateCompoundMass cast it back to. Storing a BasePart* here could
    // give them a wrong address.
    shape.setUserPointer(static_cast<Instance*>(this));
    shape.setUserIndex2(static_cast<int>(static_cast<std::uint32_t>(getRuntimeID())));
    shape.setUserIndex(PartShape);
}

std::shared_ptr<btCollisionShape> BasePart::makeCollisionShape()
{
    std::shared_ptr<btCollisionShape> shape;
    createCollisionShape(shape);
    if (shape == nullptr)
        return shape;
    tagShape(*shape);
    // Children of a compound carry the part's tag too, so a child shape leads back to the part as
    // well. This goes one level deep; a compound inside a compound gets its own tag but its
    // children don't.
    if (shape->isCompound())
    {
        auto* compound = static_cast<btCompoundShape*>(shape.get());
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            tagShape(*compound->getChildShape(i));
    }
    return shape;
}

void BasePart::buildCollider(bool onlyInScene)
{
    if (onlyInScene && getScene() == nullptr)
        return;
    // A welded part gets no body here, because its shape lives in the compound of its collider
    // owner.
    if (m_pBody == nullptr && !m_spliceInfo.enable)
    {
        m_pBody = InstanceRigidBody::create(this, m_fMass, nullptr);
        colliderChanged();
        m_pBody->setCustomDebugColor(btVector3(0, 0, 1));
    }
    std::shared_ptr<btCollisionShape> shape = makeCollisionShape();
    if (m_spliceInfo.enable)
    {
        btCollisionObject* rootBody = getCollider();
        if (JointCompoundShape* compound = JointCompoundShape::ofObject(rootBody))
        {
            // A child's transform is relative to the compound's body. With the body at x = 10 and
            // the part at x = 13, both unrotated, the new child sits at x = 3.
            const btTransform node(toBullet(getWorldQuaternion()), toBullet(getPosition()));
            compound->removeChildShape(m_spliceInfo.shape.get());
            compound->addChildShape(rootBody->getWorldTransform().inverse() * node, shape);
        }
        m_spliceInfo.shape = std::move(shape);
        return;
    }
    if (getCollisionShape() != nullptr && m_bJoinRootStatic)
    {
        // The old shape has to leave the root while m_spliceInfo.shape still points to it.
        // Overwriting the pointer first would make the search miss, and the old child would stay
        // in the root.
        removeFromPhysicsWorld();
        setBodyShape(shape);
        m_spliceInfo.shape = std::move(shape);
        addToPhysicsWorld();
        return;
    }
    setBodyShape(shape);
    m_spliceInfo.shape = std::move(shape);
    syncBodyTransform();
}

void BasePart::setBodyShape(std::shared_ptr<btCollisionShape> shape)
{
    if (m_pBody == nullptr)
        return;
    if (shape != nullptr)
        tagShape(*shape);
    // A member of a static root collides through the root's body, so its own body needs neither
    // pair cleaning nor a mass.
    if (m_bJoinRootStatic)
    {
        m_pBody->setCollisionShape(std::move(shape));
        return;
    }
    PhysicsWorld* world = getPhysicsWorld();
    // Cached pairs hold contact data made for the old shape, so they are dropped before the shape
    // changes.
    if (world != nullptr && m_pBody->getBroadphaseHandle() != nullptr)
        world->cleanProxyFromPairs(m_pBody.get());
    m_pBody->setCollisionShape(std::move(shape));
    // Inertia depends on the shape, so the same mass has to be applied again.
    updateMass(m_fMass);
}

void BasePart::setCollisionFilter(btRigidBody& body, int& group, int& mask) const
{
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        group = m_nCollisionGroup;
        mask = maskOfGroups(m_nCollisionGroup);
    }
    else if (body.isStaticOrKinematicObject())
    {
        group = StaticPartGroup;
        mask = StaticPartMask;
    }
    else
    {
        group = DynamicPartGroup;
        mask = -1;
    }
}

// Sets up the body from the part's fields, then adds it to the world or, for a static member, adds
// its shape to the matching root, creating that root on first use. It does nothing without a body
// or a world, or when the part is already in.
void BasePart::addToPhysicsWorld()
{
    PhysicsWorld* world = getPhysicsWorld();
    if (m_pBody == nullptr || world == nullptr || m_bInPhysicsWorld)
        return;
    InstanceRigidBody& body = *m_pBody;
    body.setRestitution(m_fRestitution);
    body.setFriction(m_fFriction);
    const btVector3 noInertia(0, 0, 0);
    if (isSimulatedLocally())
    {
        // Continuous collision from the smallest extent keeps thin parts from tunnelling.
        const ZEPH::Box box = getWorldAABB(false);
        const ZEPH::Vector3 extent = box.vMax - box.vMin;
        float smallest = extent.x;
        if (extent.y < smallest)
            smallest = extent.y;
        if (extent.z < smallest)
            smallest = extent.z;
        body.setCcdSweptSphereRadius(smallest);
        // The threshold is half the smallest extent but at least 3: an extent of 8 gives 4, while
        // an extent of 2 would give 1 and is raised to 3.
        body.setCcdMotionThreshold(0.5f * smallest >= 3.0f ? 0.5f * smallest : 3.0f);
        setFlag(body, btCollisionObject::CF_STATIC_OBJECT, false);
        if (m_bUseAnchor)
            body.setMassProps(0, noInertia);
        else
        {
            updateMass(m_fMass);
            // This has to be set before the body is added, because Bullet gives world gravity to a
            // dynamic body on adding unless the flag is there.
            if (!m_bUseGravity)
                body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        }
    }
    else if (m_bUseAnchor)
    {
        setFlag(body, btCollisionObject::CF_STATIC_OBJECT, true);
        body.setMassProps(0, noInertia);
    }
    else
    {
        body.setMassProps(m_fMass, noInertia);
        // The body keeps its mass but isn't stepped here. isStaticOrSleeping counts this state as
        // resting.
        body.setActivationState(DISABLE_SIMULATION);
    }
    if (m_bKinematic)
        setFlag(body, btCollisionObject::CF_KINEMATIC_OBJECT, true);
    int group = 0;
    int mask = 0;
    // The choice of group asks whether the body is static or kinematic, so it has to come after
    // the mass and the flags above are set.
    setCollisionFilter(body, group, mask);
    if (!m_bUseCollide)
        setFlag(body, btCollisionObject::CF_NO_CONTACT_RESPONSE, true);
    setFriction(m_fFriction);
    body.setLinearFactor(btVector3(0.9f, 0.9f, 0.9f));
    body.setAngularFactor(btVector3(0.9f, 0.9f, 0.9f));
    if (!m_bJoinRootStatic)
        world->addRigidBody(&body, group, mask);
    else if (BasePart* root = world->getStaticRoot(staticRootIndex()))
        joinStaticRoot(root);
    else
        createStaticRoot(*world, staticRootIndex());
    body.setDamping(0, 0.05f);
    body.setLinearVelocity(toBullet(m_lineVelocity));
    // The part stores its spin in degrees per second and Bullet takes radians: 180 becomes about
    // 3.14.
    body.setAngularVelocity(toBullet(m_angleVelocity) * DegreesToRadians);
    m_bInPhysicsWorld = true;
    setLoaded();
}

BasePart* BasePart::createStaticRoot(PhysicsWorld& world, int index)
{
    auto* root = new RootStaticPart;
    root->m_bAnchorSetting = true;
    // Anchoring can switch m_bJoinRootStatic on when automatic joining is configured, so the reset
    // has to follow it.
    root->applyAnchor(true);
    // A root never joins a root itself.
    root->m_bJoinRootStatic = false;
    root->buildCollider(false);
    InstanceRigidBody& rootBody = *root->m_pBody;
    // Tagging made it a part's shape; it is the compound of the root's members.
    rootBody.getCollisionShape()->setUserIndex(JoinedPartsShape);
    root->setRestitution(0.5f);
    // Reads the index the way staticRootIndex packs it: bit 0 is colliding and bit 1 is
    // selectable. Index 1 gives a root that collides but can't be selected.
    if ((index & 1) == 0)
    {
        root->setUseCollide(false);
        rootBody.setCollisionFlags(rootBody.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if ((index & 2) == 0)
        root->setSelectable(false);
    world.setStaticRoot(index, root);
    // The first member joins before the root's body enters the world, so the body is added with a
    // shape that already has a child.
    joinStaticRoot(root);
    rootBody.getCollisionShape()->setMargin(0.01f);
    int group = StaticPartGroup;
    int mask = StaticPartMask;
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        group = m_nCollisionGroup;
        mask = maskOfGroups(m_nCollisionGroup);
    }
    world.addRigidBody(&rootBody, group, mask);
    root->updateMass(0);
    return root;
}

// Adds the part's shape to the root's compound. The place comes from the part's own body, so that
// body must already have its world transform.
void BasePart::joinStaticRoot(BasePart* root)
{
    InstanceRigidBody* rootBody = root->m_pBody.get();
    JointCompoundShape* compound = JointCompoundShape::ofObject(rootBody);
    if (compound == nullptr || m_pBody == nullptr)
        return;
    std::shared_ptr<btCollisionShape> shape = m_spliceInfo.shape != nullptr ? m_spliceInfo.shape : getCollisionShape();
    if (shape == nullptr)
        return;
    // A new child is appended, so the count before adding is its index: with 4 children present it
    // becomes child 4.
    m_spliceInfo.childIndex = compound->getNumChildShapes();
    compound->addChildShape(rootBody->getWorldTransform().inverse() * m_pBody->getWorldTransform(), std::move(shape));
    // A root that isn't in the broadphase yet has no box to refresh.
    if (rootBody->getBroadphaseHandle() != nullptr)
        getPhysicsWorld()->updateSingleAabb(rootBody);
}

int BasePart::findChildIndexInRoot(BasePart* root)
{
    return findChildIndexIn(JointCompoundShape::ofObject(root->m_pBody.get()));
}

// Finds the part's shape among the children, or returns -1. The cached index is only a hint and is
// trusted after the shape at that place proves to be the same pointer; otherwise the children are
// searched from the last to the first and the result is cached, a miss included.
int BasePart::findChildIndexIn(const btCompoundShape* compound)
{
    const btCollisionShape* shape =
        m_spliceInfo.shape != nullptr ? m_spliceInfo.shape.get() : getCollisionShape().get();
    if (compound == nullptr || shape == nullptr)
        return -1;
    const int count = compound->getNumChildShapes();
    const int cached = m_spliceInfo.childIndex;
    if (cached >= 0 && cached < count && compound->getChildShape(cached) == shape)
        return cached;
    int found = -1;
    for (int i = count - 1; i >= 0; --i)
    {
        if (compound->getChildShape(i) == shape)
        {
            found = i;
            break;
        }
    }
    m_spliceInfo.childIndex = found;
    return found;
}

void BasePart::removeFromPhysicsWorld()
{
    PhysicsWorld* world = getPhysicsWorld();
    // A part out of the world is in no root either: a second removal (a part kind and its base
    // both take it out as the scene goes) must not search the root's children for it.
    if (world == nullptr || m_pBody == nullptr || !m_bInPhysicsWorld)
        return;
    if (!m_bJoinRootStatic)
        world->removeRigidBody(m_pBody.get(), m_pBody);
    else if (BasePart* root = world->getStaticRoot(staticRootIndex()))
    {
        if (JointCompoundShape* compound = JointCompoundShape::ofObject(root->m_pBody.get()))
        {
            removeChildShapeFrom(*compound);
            // The root's box has to follow the lost child, or the broadphase would go on pairing
            // against the old extent.
            world->updateSingleAabb(root->m_pBody.get());
        }
    }
    m_bInPhysicsWorld = false;
}

void BasePart::removeChildShapeFrom(JointCompoundShape& compound)
{
    const int index = findChildIndexIn(&compound);
    // Cleared before anything is removed, so no path leaves the part with an index that now
    // belongs to another child.
    m_spliceInfo.childIndex = -1;
    if (index < 0)
    {
        compound.removeChildShape(m_spliceInfo.shape.get());
        return;
    }
    compound.removeChildShapeAt(index);
    // Bullet moved the last child into the freed place: its part's cached index follows.
    if (index < compound.getNumChildShapes())
    {
        auto* owner = static_cast<Instance*>(compound.getChildShape(index)->getUserPointer());
        if (BasePart* moved = fromInstance(owner))
            moved->m_spliceInfo.childIndex = index;
    }
}

// Carries the part's position, rotation and scale over to its body, and on to the static root if
// it is a member of one. It returns early when neither the transform nor the scale differs, so
// repeated calls cost little.
void BasePart::syncBodyTransform()
{
    if (m_pBody == nullptr)
        return;
    const ZEPH::Vector3& scale = getScale();
    const btMatrix3x3 basis(toBullet(getWorldQuaternion()));
    const ZEPH::Vector3 offset(m_shapeOffset.x * scale.x, m_shapeOffset.y * scale.y, m_shapeOffset.z * scale.z);
    // The offset is scaled, turned with the part and then taken away: offset (0, 1, 0) at scale 2
    // on an unrotated part at y = 10 puts the body at y = 8.
    const btTransform placed(basis, toBullet(getPosition()) + basis * -toBullet(offset));
    btCollisionShape* shape = m_spliceInfo.shape != nullptr ? m_spliceInfo.shape.get() : m_pBody->getCollisionShape();
    const bool scaled = shape == nullptr || shape->getLocalScaling() == toBullet(scale);
    if (m_pBody->getWorldTransform() == placed && scaled)
        return;
    m_pBody->setWorldTransform(placed);
    if (!scaled)
        shape->setLocalScaling(toBullet(scale));
    PhysicsWorld* world = getPhysicsWorld();
    if (!m_bInPhysicsWorld || world == nullptr)
        return;
    if (!m_bJoinRootStatic)
    {
        world->updateSingleAabb(m_pBody.get());
        return;
    }
    BasePart* root = world->getStaticRoot(staticRootIndex());
    if (root == nullptr)
        return;
    const int index = findChildIndexInRoot(root);
    if (index < 0)
        return;
    btRigidBody* rootBody = root->m_pBody.get();
    const btTransform inRoot = rootBody->getWorldTransform().inverse() * placed;
    // The last argument makes the compound recompute its own box, which the broadphase update
    // after it reads.
    JointCompoundShape::ofObject(rootBody)->updateChildTransform(index, inRoot, true);
    world->updateSingleAabb(rootBody);
}

// Applies a mass to whichever body stands for the part. Where the join root isn't simulated
// locally and the part isn't welded, the body gets mass 0. For a welded part the value set here is
// provisional, as updateCompoundMass then works from the masses of all members.
void BasePart::updateMass(float mass)
{
    BasePart* joinRoot = findJoinRoot();
    btRigidBody* collider = getConstraintBody();
    const btVector3 noInertia(0, 0, 0);
    // A static root's body stays static whatever its members weigh.
    const bool inStaticRoot = collider != nullptr && collider != m_pBody.get() && m_bJoinRootStatic;
    if (!joinRoot->isSimulatedLocally() && !m_spliceInfo.enable)
    {
        if (collider != nullptr)
        {
            collider->setMassProps(0, noInertia);
            collider->updateInertiaTensor();
        }
    }
    else if (collider != nullptr && !inStaticRoot)
    {
        // An anchored part is static: it takes no mass.
        if (mass == 0 || m_bUseAnchor)
        {
            collider->setMassProps(0, noInertia);
            collider->updateInertiaTensor();
        }
        else
        {
            btCollisionShape* shape = collider->getCollisionShape();
            // Without a real shape there is no inertia to compute, so the body keeps the mass it
            // had. The same holds in the editor.
            if (shape == nullptr || shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE || inEditor())
                return;
            btVector3 inertia(0, 0, 0);
            shape->calculateLocalInertia(mass, inertia);
            collider->setMassProps(mass, inertia);
            collider->updateInertiaTensor();
        }
    }
    if (m_spliceInfo.enable && collider != nullptr)
        updateCompoundMass(*collider);
}

// Gives a weld group the summed mass and moves its body origin to the centre of mass, where Bullet
// expects it. Checks on the members come before any change, so an early return leaves the group
// untouched.
void BasePart::updateCompoundMass(btRigidBody& rootBody)
{
    JointCompoundShape* compound = JointCompoundShape::ofObject(&rootBody);
    if (compound == nullptr)
        return;
    std::vector<btScalar> masses;
    btScalar total = 0;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
    {
        BasePart* member = fromInstance(static_cast<Instance*>(compound->getChildShape(i)->getUserPointer()));
        // A massless or anchored member keeps the whole group as it is.
        if (member == nullptr || member->m_fMass == 0 || member->m_bUseAnchor)
            return;
        masses.push_back(member->m_fMass);
        total += member->m_fMass;
    }
    if (total <= 0)
        return;
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(0, 0, 0);
    compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    // Children move by the inverse of what the body moves by, so no part shifts in the world. Two
    // equal masses at x = 0 and x = 4 have their centre at 2: the children go to -2 and 2, and an
    // unrotated body moves by +2.
    const btTransform toPrincipal = principal.inverse();
    // The box is made once, after every child has moved.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        compound->updateChildTransform(i, toPrincipal * compound->getChildTransform(i), false);
    compound->recalculateLocalAabb();
    rootBody.setWorldTransform(rootBody.getWorldTransform() * principal);
    rootBody.setMassProps(total, inertia);
    rootBody.updateInertiaTensor();
}

// A part without a collider counts as neither static nor sleeping.
bool BasePart::isStaticOrSleeping()
{
    btCollisionObject* collider = getCollider();
    if (collider == nullptr)
        return false;
    const int state = collider->getActivationState();
    return collider->isStaticObject() || state == ISLAND_SLEEPING || state == DISABLE_SIMULATION;
}

// For a welded part this is the velocity of the group's body at its origin, without what the
// group's spin adds at the part's own position.
ZEPH::Vector3 BasePart::getCurLineVelocity()
{
    btRigidBody* body = getConstraintBody();
    return body != nullptr ? fromBullet(body->getLinearVelocity()) : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

ZEPH::Vector3 BasePart::getCurAngleVelocity()
{
    btRigidBody* body = getConstraintBody();
    return body != nullptr ? fromBullet(body->getAngularVelocity()) : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}
}
