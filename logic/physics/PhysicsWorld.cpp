/*
 * Steps one map's Bullet world per logic tick and carries the results back to the parts. A tick
 * settles deferred welds, runs the substeps, copies body transforms to their owners and then hands
 * out contacts. Walks over the world hold an iteration scope; removals, and adds of something
 * whose removal is pending, go through runWhenSafe so that the arrays being walked stay intact.
 * Constraints leave with a body and wait in a list until both their bodies are present again. The
 * fallback rate, the contact handlers and the list of live worlds are shared by the process.
 */
#include "logic/physics/PhysicsWorld.h"

#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "logic/instance/Instance.h"
#include "logic/physics/BlockCollider.h"
#include "logic/physics/BlockColliderSource.h"
#include "logic/physics/BroadphaseCollisionDetector.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/physics/CollisionDispatcher.h"
#include "logic/physics/CollisionFilter.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/ContactHandlers.h"
#include "logic/physics/ContactManifold.h"
#include "logic/physics/IteratorInvalidationChecker.h"
#include "logic/physics/PhysicsOwnerLink.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/physics/bindings/PhysicsWorldScriptClass.h"

#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btDefaultMotionState.h>
#include <LinearMath/btIDebugDraw.h>

#include <lua.hpp>

#include <algorithm>
#include <utility>

#include <xmmintrin.h>

#define PHYSICS_SCOPE(name) ZEPH::SwitchableProfiler profilerScope(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, name)

namespace QUADRON
{
namespace
{
// A corner of a shape's box moved by the offset on x, y and z, stored whole: Bullet's setAabb
// reads each corner in one load, which would wait for piecewise stores to reach the cache first.
btVector3 widenedCorner(const btVector3& corner, btScalar offset)
{
    btVector3 widened;
    // The fourth lane is fixed at 0 because btVector3's equality compares it too; a stray value
    // there could make updateSingleAabb take an unchanged box for a moved one.
    _mm_storeu_ps(widened.m_floats, _mm_add_ps(_mm_setr_ps(corner.x(), corner.y(), corner.z(), 0.0f),
                                               _mm_setr_ps(offset, offset, offset, 0.0f)));
    return widened;
}

// Copied from the engine configuration by every construction.
int g_nFallbackRate = 120;
// Used with the rate above when physicsTickRate is below 1. Both are shared, so the latest world
// built sets them for the others as well.
int g_nFallbackSubstepLimit = 6;

// A function-local static exists by the time the first world registers, whatever the order of
// static initialisation.
std::vector<const PhysicsWorld*>& liveWorlds()
{
    static std::vector<const PhysicsWorld*> worlds;
    return worlds;
}

btDefaultCollisionConstructionInfo constructionInfo(btPoolAllocator* manifoldPool)
{
    btDefaultCollisionConstructionInfo info;
    // The configuration uses a pool it is given instead of making and owning one. This lets the
    // elements be as large as a ContactManifold.
    info.m_persistentManifoldPool = manifoldPool;
    // Null makes the configuration create its own algorithm pool, with the 4096 elements set
    // below.
    info.m_collisionAlgorithmPool = nullptr;
    info.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::ManifoldPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
    info.m_customCollisionAlgorithmMaxElementSize = 0;
    info.m_useEpaPenetrationAlgorithm = true;
    return info;
}

// After every substep: the counter cycles 1 .. limit across ticks, and the dispatcher follows.
void onSubstep(btDynamicsWorld* dynamicsWorld, btScalar)
{
    auto* world = static_cast<QDDiscreteDynamicsWorld*>(dynamicsWorld);
    const int limit = PhysicsWorld::stepParameters().substepLimit;
    // With a limit of 6, a counter of 5 becomes 5 % 6 + 1 = 6, and 6 becomes 6 % 6 + 1 = 1. A
    // counter left above a lowered limit also falls back into range.
    const int counter = world->getSubstepCounter() % limit + 1;
    world->setSubstepCounter(counter);
    static_cast<CollisionDispatcher*>(world->getDispatcher())->setSubstepNumber(counter);
}

ContactHandler g_pContactStartedHandler = nullptr;
ContactHandler g_pContactEndedHandler = nullptr;

void onContactStarted(btPersistentManifold* const& manifold)
{
    if (g_pContactStartedHandler != nullptr)
        g_pContactStartedHandler(manifold);
}

void onContactEnded(btPersistentManifold* const& manifold)
{
    if (g_pContactEndedHandler != nullptr)
        g_pContactEndedHandler(manifold);
}

btRigidBody* rigidBodyOf(BasePart* part)
{
    // Null comes back for a null part, for a part without a collider and for a collider that is
    // not a rigid body, so callers need one test.
    btCollisionObject* collider = part != nullptr ? physicsOwnerLink().colliderOf(part) : nullptr;
    return collider != nullptr ? btRigidBody::upcast(collider) : nullptr;
}

bool isSleepingDynamic(const btCollisionObject* object)
{
    // Null is accepted because removeRigidBodyNow also asks about manifolds that do not involve
    // its body.
    return object != nullptr && !object->isStaticOrKinematicObject() &&
           object->getActivationState() == ISLAND_SLEEPING;
}

bool isMovingNow(const btCollisionObject* object)
{
    // A body that merely wants to sleep still counts as moving, so its part keeps following it
    // until it is really asleep.
    const int state = object->getActivationState();
    return state != ISLAND_SLEEPING && state != DISABLE_SIMULATION;
}
}

PhysicsWorld::StepParameters PhysicsWorld::stepParameters()
{
    const int configured = std::min(ZEPH::WorldConfig::get().physicsTickRate, MaxTickRate);
    if (configured >= 1)
        return {configured, (configured + 19) / 20, btScalar(1.0) / btScalar(configured)};
    // The fallback limit is configured apart from the rate. The initial values agree, as 120 / 20
    // = 6; a smaller limit would make the simulation run slow.
    return {g_nFallbackRate, g_nFallbackSubstepLimit, btScalar(1.0) / btScalar(g_nFallbackRate)};
}

void setContactHandlers(ContactHandler started, ContactHandler ended)
{
    // Null switches a notification off. A later call replaces both handlers for every world.
    g_pContactStartedHandler = started;
    g_pContactEndedHandler = ended;
}

PhysicsWorld::PhysicsWorld(MapInstance* map, World* world, std::unique_ptr<BlockColliderSource> blockColliders)
    : m_manifoldPool(sizeof(ContactManifold), ManifoldPoolSize)
    , m_pMap(map)
    , m_pWorld(world)
{
    // A rate or limit below 1 would divide by zero in the substep counter.
    const ZEPH::WorldConfig::Values& settings = ZEPH::WorldConfig::get();
    g_nFallbackRate = std::clamp(settings.phyHz, 1, MaxTickRate);
    g_nFallbackSubstepLimit = std::max(1, settings.phyMaxSubTick);
    // This only reports. The caps are applied by the clamp above for phyHz and by the minimum in
    // stepParameters for physicsTickRate.
    if (settings.phyHz > MaxTickRate || settings.physicsTickRate > MaxTickRate)
        ZEPH_LOG_ERROR("PhysicsWorld: physicsTickRate %d or phyHz %d is more than %d steps a second; %d is used",
                       settings.physicsTickRate, settings.phyHz, MaxTickRate, MaxTickRate);

    // Built in order of dependency: the broadphase takes the block colliders, the dispatcher takes
    // the configuration, and the dynamics world keeps plain pointers to the broadphase,
    // dispatcher, solver and configuration.
    m_pConfiguration = std::make_unique<btDefaultCollisionConfiguration>(constructionInfo(&m_manifoldPool));
    m_pBlockColliders = std::move(blockColliders);
    m_pBroadphase = std::make_unique<BroadphaseCollisionDetector>(m_pBlockColliders.get());
    m_pDispatcher = std::make_unique<CollisionDispatcher>(m_pConfiguration.get());
    m_pSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_pDynamicsWorld = std::make_unique<QDDiscreteDynamicsWorld>(m_pDispatcher.get(), m_pBroadphase.get(),
                                                                 m_pSolver.get(), m_pConfiguration.get());

    m_pDynamicsWorld->setGravity(btVector3(0, -10, 0));
    // Bullet's updateAabbs then skips objects that are not active, so a sleeping or static object
    // moved by hand needs a call of updateSingleAabb.
    m_pDynamicsWorld->setForceUpdateAllAabbs(false);
    btContactSolverInfo& solverInfo = m_pDynamicsWorld->getSolverInfo();
    solverInfo.m_erp2 = 0.05f;
    solverInfo.m_splitImpulseTurnErp = 0.05f;
    // Added to the default flags, not put in their place, so that warm starting stays on.
    solverInfo.m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    // A Bullet global, not a setting of this world: a body must stay slow for one second before it
    // may fall asleep.
    gDeactivationTime = 1.0f;
    // Bullet's callbacks are process-wide: every map's world feeds the same handlers.
    gContactStartedCallback = &onContactStarted;
    gContactEndedCallback = &onContactEnded;
    m_pDispatcher->setNearCallback(&CollisionDispatcher::nearCallback);
    // False picks Bullet's callback after the substep; true would pick the one before it.
    m_pDynamicsWorld->setInternalTickCallback(&onSubstep, nullptr, false);
    m_pBroadphase->getOverlappingPairCache()->setOverlapFilterCallback(&CollisionFilter::instance());
    // Scripts reach a map's physics world through its class.
    registerPhysicsWorldScriptClass();
    // Listed last, once the dynamics world exists, because anyHoldsObjects dereferences it for
    // each listed world.
    liveWorlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld()
{
    // Taken off the list first, so that anyHoldsObjects cannot reach a world that is being torn
    // down.
    std::vector<const PhysicsWorld*>& worlds = liveWorlds();
    worlds.erase(std::find(worlds.begin(), worlds.end(), this));
    // Roots and joints go while the dynamics world still exists, since both have to be taken out
    // of it.
    for (int index = 0; index < StaticRootSlotCount; ++index)
        dropStaticRoot(index);
    // Joints on the bodies of static roots were deleted with those bodies and have left this list,
    // so none is deleted twice.
    for (btPoint2PointConstraint* joint : m_pointJoints)
    {
        m_pDynamicsWorld->removeConstraint(joint);
        delete joint;
    }
    m_pointJoints.clear();
    // The dynamics world goes first: its destructor still hands the remaining proxies to the
    // broadphase and the dispatcher. The others follow in reverse order of construction.
    m_pDynamicsWorld.reset();
    m_pSolver.reset();
    m_pDispatcher.reset();
    m_pBroadphase.reset();
    m_pBlockColliders.reset();
    m_pConfiguration.reset();
}

bool PhysicsWorld::anyHoldsObjects()
{
    return std::any_of(liveWorlds().begin(), liveWorlds().end(), [](const PhysicsWorld* world) {
        return world->m_pDynamicsWorld->getNumCollisionObjects() > 0;
    });
}

// The id is kept instead of a pointer because the root may be gone by the next tick, which looks
// it up again and skips an id that gives no part. Duplicates stay, so a root deferred twice is
// settled twice.
void PhysicsWorld::deferWeldSettling(std::int64_t rootInstanceId) { m_unsettledWeldRoots.push_back(rootInstanceId); }

void PhysicsWorld::tick()
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::tick");
    // Settling rebuilds constraints, which may weld again: the list is taken first.
    for (const std::int64_t id : std::exchange(m_unsettledWeldRoots, {}))
        if (BasePart* root = physicsOwnerLink().partOf(Instance::getByInstanceId(id)))
            physicsOwnerLink().settleWelds(root);
    // Opened after settling, which has to change constraints. From here on, removals asked for by
    // callbacks wait until the walk ends.
    IteratorInvalidationChecker::Scope iterating;
    if (m_pWorld != nullptr && !physicsOwnerLink().simulates(m_pWorld))
    {
        // A world that is switched off still refreshes its broadphase pairs, but no body moves and
        // no contact is handed out.
        m_pDynamicsWorld->computeOverlappingPairs();
        return;
    }
    // Cleared before every step and read after it: if it was set during the step, this tick's
    // contacts are not handed out.
    m_pDynamicsWorld->m_partSplitInStep = false;
    const StepParameters step = stepParameters();
    // At a rate of 50 a tick is 2.5 steps long, so it runs 2 or 3 of them, and Bullet carries the
    // remainder over to the next tick.
    m_pDynamicsWorld->stepSimulation(TickSeconds, step.substepLimit, step.fixedStep);
    // Parts are placed before contacts are handed out, so touch handling finds them where the step
    // left them.
    updateObjectsTransform();
    if (!m_pDynamicsWorld->m_partSplitInStep)
        disposeTouchEvent();
}

void PhysicsWorld::updateObjectsTransform()
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::updateObjectsTransform");
    IteratorInvalidationChecker::Scope iterating;
    btCollisionObjectArray& objects = m_pDynamicsWorld->getCollisionObjectArray();
    for (int i = objects.size() - 1; i >= 0; --i)
    {
        btCollisionObject* object = objects[i];
        // A body on its way out no longer speaks for its part.
        if (object->isStaticOrKinematicObject() || !isInstanceObject(object) || !isMovingNow(object) ||
            isRemovalPending(object))
            continue;
        // The cast relies on isInstanceObject having passed above; other objects may keep
        // something else in the user pointer.
        auto* owner = static_cast<Instance*>(object->getUserPointer());
        const PhysicsOwnerLink& owners = physicsOwnerLink();
        BasePart* part = owners.partOf(owner);
        if (part == nullptr)
        {
            owners.followBody(owner, *object);
            continue;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& bodyTransform = object->getWorldTransform();
        // A joined body has child shapes whose user pointers name their own parts, so each part is
        // placed from its child transform. The isCompound test guards the cast below.
        if (shape->getUserIndex() == JoinedPartsShape && shape->isCompound())
        {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int c = 0; c < compound->getNumChildShapes(); ++c)
            {
                auto* child = static_cast<Instance*>(compound->getChildShape(c)->getUserPointer());
                owners.placePart(owners.partOf(child), bodyTransform, compound->getChildTransform(c));
            }
        }
        else if (shape->getUserIndex() == PartShape)
        {
            // A single part coincides with its body, hence the identity as child transform. A
            // shape with any other user index places nothing.
            owners.placePart(part, bodyTransform, btTransform::getIdentity());
        }
    }
}

void PhysicsWorld::disposeTouchEvent()
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::disposeTouchEvent");
    IteratorInvalidationChecker::Scope iterating;
    const int count = m_pDispatcher->getNumManifolds();
    // Two bounds: the count taken beforehand leaves manifolds added by a handler for a later tick,
    // and the live count stops the loop from reading past the end if some disappear.
    for (int i = 0; i < count && i < m_pDispatcher->getNumManifolds(); ++i)
    {
        auto* manifold = ContactManifold::from(m_pDispatcher->getManifoldByIndexInternal(i));
        BasePart* a = manifold->getInstance(0);
        BasePart* b = manifold->getInstance(1);
        // Each manifold is handed out at most once. If only the second side is a part, that part
        // becomes the subject and the other is null; a manifold without parts is skipped.
        if (a != nullptr)
            physicsOwnerLink().processContacts(a, *manifold, b);
        else if (b != nullptr)
            physicsOwnerLink().processContacts(b, *manifold, nullptr);
    }
}

void PhysicsWorld::addObject(btCollisionObject* object, int group, int mask)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::addObject");
    // Bullet reads the shape's box as soon as the object enters.
    if (object->getCollisionShape() == nullptr)
    {
        ZEPH_LOG_ERROR("Cannot add a collision object without a collision shape");
        return;
    }
    // A sleeping object is not active, so Bullet sees no work in a pair of it and a sleeping body.
    // An object in DISABLE_DEACTIVATION or DISABLE_SIMULATION keeps its state, as
    // setActivationState does not override these.
    if (object->isStaticObject())
        object->setActivationState(ISLAND_SLEEPING);
    if (isRemovalPending(object))
    {
        // The job holds a plain pointer, so the caller must keep the object alive until the walk
        // has ended.
        IteratorInvalidationChecker::runWhenSafe([this, object, group, mask] {
            m_pDynamicsWorld->addCollisionObject(object, group, mask);
            restoreConstraintsOf(object);
        });
        return;
    }
    m_pDynamicsWorld->addCollisionObject(object, group, mask);
    restoreConstraintsOf(object);
}

// Bullet's addRigidBody also gives a dynamic body the world's gravity, unless the body's flags
// forbid it; addObject leaves gravity alone.
void PhysicsWorld::addRigidBody(btRigidBody* body, int group, int mask)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::addRigidBody");
    if (isRemovalPending(body))
    {
        IteratorInvalidationChecker::runWhenSafe([this, body, group, mask] {
            m_pDynamicsWorld->addRigidBody(body, group, mask);
            restoreConstraintsOf(body);
        });
        return;
    }
    m_pDynamicsWorld->addRigidBody(body, group, mask);
    restoreConstraintsOf(body);
}

void PhysicsWorld::removeObject(btCollisionObject* object, std::shared_ptr<void> keepAlive)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::removeObject");
    // Marked, so that an add before the walk ends waits for this removal instead of being undone
    // by it.
    if (IteratorInvalidationChecker::depth() > 0)
        m_pendingRemovals.insert(object);
    // The job owns keepAlive, so the object outlives the removal and is released only after Bullet
    // has let go of it.
    IteratorInvalidationChecker::runWhenSafe([this, object, keepAlive = std::move(keepAlive)] {
        m_pendingRemovals.erase(object);
        if (btRigidBody* body = btRigidBody::upcast(object))
            removeConstraintsOf(body);
        // Unlike removeRigidBodyNow, this path wakes no neighbours.
        m_pDynamicsWorld->removeCollisionObject(object);
    });
}

void PhysicsWorld::removeRigidBody(btRigidBody* body, std::shared_ptr<void> keepAlive)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::removeRigidBody");
    // The pending test keeps a repeated request during the same walk from retiring the body twice.
    if (IteratorInvalidationChecker::depth() > 0 && !isRemovalPending(body))
    {
        retireBody(body);
        m_pendingRemovals.insert(body);
    }
    IteratorInvalidationChecker::runWhenSafe([this, body, keepAlive = std::move(keepAlive)] {
        m_pendingRemovals.erase(body);
        removeRigidBodyNow(body);
    });
}

void PhysicsWorld::retireBody(btRigidBody* body)
{
    // Without a broadphase handle the body has no pairs to drop.
    if (btBroadphaseProxy* proxy = body->getBroadphaseHandle())
    {
        // Removing the pairs also frees their collision algorithms, and the manifolds these own,
        // through the dispatcher.
        m_pBroadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, m_pDispatcher.get());
        // Zero shares no bit with any group or mask, so the proxy stays in the broadphase without
        // matching a partner. Entering again creates a new proxy with the group and mask given
        // then.
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
    }
    // Bullet's predictive manifolds hang on no broadphase pair, so dropping the pairs does not
    // free them.
    m_pDynamicsWorld->releasePredictiveManifolds(body);
}

void PhysicsWorld::removeRigidBodyNow(btRigidBody* body)
{
    // Neighbours are found through the manifolds, so this must come before the body leaves and its
    // manifolds go. A sleeper resting on the body would otherwise stay asleep in mid-air.
    for (int i = 0; i < m_pDispatcher->getNumManifolds(); ++i)
    {
        const btPersistentManifold* manifold = m_pDispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == body)
            other = manifold->getBody1();
        else if (manifold->getBody1() == body)
            other = manifold->getBody0();
        // For a manifold that does not name the body, other is still null and the test fails.
        if (isSleepingDynamic(other))
            const_cast<btCollisionObject*>(other)->activate();
    }
    removeConstraintsOf(body);
    m_pDynamicsWorld->removeRigidBody(body);
}

void PhysicsWorld::removeConstraintsOf(btRigidBody* body)
{
    // The world's own joints are deleted first, so the loop below cannot set aside a joint that is
    // about to be freed.
    removeJointsOf(body);
    // A constraint left in the world would go on naming the body after its owner frees it. It is
    // set aside, to come back when the body does.
    for (int i = m_pDynamicsWorld->getNumConstraints() - 1; i >= 0; --i)
    {
        // Walking from the end matters: Bullet fills the freed slot with the last constraint,
        // which has been looked at already. A forward walk would skip it.
        btTypedConstraint* constraint = m_pDynamicsWorld->getConstraint(i);
        btRigidBody& a = constraint->getRigidBodyA();
        btRigidBody& b = constraint->getRigidBodyB();
        if (&a != body && &b != body)
            continue;
        // Bullet keeps a constraint among its bodies' references only when it disables their
        // collisions.
        bool disablesCollisions = false;
        for (int k = 0; k < body->getNumConstraintRefs() && !disablesCollisions; ++k)
            disablesCollisions = body->getConstraintRef(k) == constraint;
        // Recorded before removeConstraint, which clears the bodies' references and with them the
        // answer. The body addresses are stored so that restoring need not ask the constraint
        // about bodies that may be freed.
        m_setAsideConstraints.push_back({constraint, &a, &b, disablesCollisions});
        m_pDynamicsWorld->removeConstraint(constraint);
    }
}

void PhysicsWorld::restoreConstraintsOf(const btCollisionObject* object)
{
    if (m_setAsideConstraints.empty())
        return;
    const btCollisionObjectArray& present = m_pDynamicsWorld->getCollisionObjectArray();
    // Only addresses are compared: a body set aside may be freed by now.
    const auto isPresent = [&present](const btRigidBody* body) {
        // The search returns the array's size when nothing is found.
        return present.findLinearSearch(const_cast<btRigidBody*>(body)) < present.size();
    };
    // An entry stays while either body is out. If A and B have both left, adding A alone keeps it
    // waiting; adding B then finds both and puts the constraint back.
    std::erase_if(m_setAsideConstraints, [&](const SetAsideConstraint& entry) {
        if (entry.bodyA != object && entry.bodyB != object)
            return false;
        if (!isPresent(entry.bodyA) || !isPresent(entry.bodyB))
            return false;
        m_pDynamicsWorld->addConstraint(entry.constraint, entry.disablesCollisions);
        return true;
    });
}

bool PhysicsWorld::hasConstraint(const btTypedConstraint* constraint) const
{
    for (int i = 0; i < m_pDynamicsWorld->getNumConstraints(); ++i)
        if (m_pDynamicsWorld->getConstraint(i) == constraint)
            return true;
    return false;
}

btRigidBody* PhysicsWorld::createRigidBody(btScalar mass, const btTransform& transform, btCollisionShape* shape,
                                           bool withMotionState)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::createRigidBody");
    btVector3 inertia(0, 0, 0);
    // Mass 0 means a static body in Bullet, and its inertia stays zero.
    if (mass != 0.0f)
        shape->calculateLocalInertia(mass, inertia);
    btRigidBody* body = nullptr;
    if (withMotionState)
    {
        auto* motionState = new btDefaultMotionState(transform);
        body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, motionState, shape, inertia));
    }
    else
    {
        body = new btRigidBody(mass, nullptr, shape, inertia);
        // Without a motion state the body starts at the identity, so it is placed here, before the
        // add computes its broadphase box.
        body->setWorldTransform(transform);
    }
    const int group = 1;
    addRigidBody(body, group, CollisionFilter::maskOfGroup(group));
    return body;
}

void PhysicsWorld::addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::addConstraint");
    m_pDynamicsWorld->addConstraint(constraint, disableCollisionsBetweenLinkedBodies);
}

void PhysicsWorld::delConstraint(btTypedConstraint* constraint, std::shared_ptr<void> keepAlive)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::delConstraint");
    if (IteratorInvalidationChecker::depth() > 0)
        constraint->setEnabled(false);
    IteratorInvalidationChecker::runWhenSafe([this, constraint, keepAlive = std::move(keepAlive)] {
        // One that left with a body is out already, and that body may be gone.
        std::erase_if(m_setAsideConstraints,
                      [constraint](const SetAsideConstraint& entry) { return entry.constraint == constraint; });
        // Bullet's removeConstraint touches both bodies, so it may run only for a constraint that
        // is still in the world.
        if (hasConstraint(constraint))
            m_pDynamicsWorld->removeConstraint(constraint);
    });
}

btPoint2PointConstraint* PhysicsWorld::createPointJoint(BasePart* a, BasePart* b)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::createPointJoint");
    btRigidBody* bodyA = rigidBodyOf(a);
    btRigidBody* bodyB = rigidBodyOf(b);
    if (bodyA == nullptr || bodyB == nullptr)
    {
        ZEPH_LOG_ERROR("createPointJoint needs two parts with rigid bodies");
        return nullptr;
    }
    // The pivots are in each body's own space. With both unrotated and the first at y = 3, the
    // second is held at y = 2, since 3 - 0.5 = 2 + 0.5.
    auto* joint = new btPoint2PointConstraint(*bodyA, *bodyB, btVector3(0, -0.5f, 0), btVector3(0, 0.5f, 0));
    // From here the list owns the joint: removeJointsOf or the destructor deletes it, so callers
    // must not.
    m_pointJoints.push_back(joint);
    addConstraint(joint, false);
    return joint;
}

void PhysicsWorld::removeJointsOf(const btRigidBody* body)
{
    // The predicate deletes the joint it tests. That works because erase_if calls it exactly once
    // per element and never looks into a removed one.
    std::erase_if(m_pointJoints, [this, body](btPoint2PointConstraint* joint) {
        if (&joint->getRigidBodyA() != body && &joint->getRigidBodyB() != body)
            return false;
        m_pDynamicsWorld->removeConstraint(joint);
        delete joint;
        return true;
    });
}

void PhysicsWorld::cleanProxyFromPairs(btCollisionObject* object)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::cleanProxyFromPairs");
    // A pair's cached algorithm was chosen for the shapes it had then, so it must go when a shape
    // is replaced; Bullet picks a new one at the next narrowphase.
    if (object->getBroadphaseHandle() != nullptr)
        m_pBroadphase->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                                       m_pDispatcher.get());
}

void PhysicsWorld::updateSingleAabb(btCollisionObject* object)
{
    if (object->getBroadphaseHandle() == nullptr || object->getCollisionShape() == nullptr)
        return;
    btVector3 minimum;
    btVector3 maximum;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), minimum, maximum);
    updateSingleAabb(object, minimum, maximum);
}

void PhysicsWorld::updateSingleAabb(btCollisionObject* object, const btVector3& shapeMinimum,
                                    const btVector3& shapeMaximum)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::updateSingleAabb");
    IteratorInvalidationChecker::Scope iterating;
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (proxy == nullptr || object->getCollisionShape() == nullptr)
        return;
    // The margin lets pairs form before the shapes touch. With a threshold of 0.02, a side from 0
    // to 1 becomes -0.02 to 1.02.
    const btVector3 minimum = widenedCorner(shapeMinimum, -gContactBreakingThreshold);
    const btVector3 maximum = widenedCorner(shapeMaximum, gContactBreakingThreshold);
    // The comparison is exact: an object at rest gives the same box again and costs no broadphase
    // update.
    if (minimum == proxy->m_aabbMin && maximum == proxy->m_aabbMax)
        return;
    ZEPH::SwitchableProfiler setAabbScope(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, "updateSingleAabb:setAabb");
    m_pBroadphase->setAabb(proxy, minimum, maximum, m_pDispatcher.get());
}

void PhysicsWorld::setDebugDrawer(btIDebugDraw* drawer) { m_pDynamicsWorld->setDebugDrawer(drawer); }

void PhysicsWorld::drawDebug()
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::drawDebug");
    IteratorInvalidationChecker::Scope iterating;
    btIDebugDraw* drawer = m_pDynamicsWorld->getDebugDrawer();
    // Debug mode 0 means that nothing is to be drawn, so both passes are skipped.
    if (drawer == nullptr || drawer->getDebugMode() == 0)
        return;
    m_pDynamicsWorld->debugDrawWorld();
    m_pBlockColliders->drawDebug(m_pDynamicsWorld.get());
    // A drawer may collect its lines, so they are flushed once, after both passes.
    drawer->flushLines();
}

void PhysicsWorld::updateBlockShapeOnBlockIdChanged(const BlockPos& pos, const ColliderConfig& collider)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::updateBlockShapeOnBlockIdChanged");
    if (collider.hasShape())
        m_pBlockColliders->updateColliderShape(pos, collider);
    else
        dropBlockCollider(pos);
}

void PhysicsWorld::updateBlockShapeOnConfigChanged(int blockId, const ColliderConfig& collider)
{
    PHYSICS_SCOPE("QUADRON::PhysicsWorld::updateBlockShapeOnConfigChanged");
    if (collider.hasShape())
    {
        m_pBlockColliders->updateCollidersOfBlockId(blockId, collider);
        return;
    }
    // Dropping pairs destroys colliders, so the set is walked on a copy.
    std::vector<BlockPos> positions;
    for (const BlockCollider* block : m_pBlockColliders->collidersOfBlockId(blockId))
        positions.push_back(block->getBlockPos());
    for (const BlockPos& pos : positions)
        dropBlockCollider(pos);
}

void PhysicsWorld::dropBlockCollider(const BlockPos& pos)
{
    // A position without a collider is passed over, which also covers one in the copied list whose
    // collider went with an earlier drop.
    if (BlockCollider* block = m_pBlockColliders->findCollider(pos))
        m_pBroadphase->destroyProxy(block->getProxy(), m_pDispatcher.get());
}

void PhysicsWorld::printMovedProxyCounts() { m_pBroadphase->printMovedProxyCounts(); }

int PhysicsWorld::debugDrawCollider(btIDebugDraw* drawer, lua_State* L, int index)
{
    if (drawer == nullptr || !lua_istable(L, index))
        return 0;
    const ColliderConfig config = ColliderConfig::ParseColliderConfig(LUA_REGISTER::TableVisitor(L, index));
    const ZEPH::Vector3 position = LUA_REGISTER::readVector3(L, index + 1);
    const ZEPH::Quaternion rotation = LUA_REGISTER::readQuaternion(L, index + 2);
    // InvalidComponent marks a position or rotation that could not be read; nothing is drawn then.
    if (!config.hasShape() || position.x == LUA_REGISTER::InvalidComponent ||
        rotation.w == LUA_REGISTER::InvalidComponent)
        return 0;
    // The drawer stays set after this call, so a later drawDebug uses it too.
    setDebugDrawer(drawer);
    m_pDynamicsWorld->debugDrawObject(btTransform(toBullet(rotation), toBullet(position)), config.shape.get(),
                                      drawer->getDefaultColors().m_activeObject);
    return 0;
}

BasePart* PhysicsWorld::getStaticRoot(int index) const
{
    return index >= 0 && index < StaticRootSlotCount ? m_staticRoots[index] : nullptr;
}

void PhysicsWorld::setStaticRoot(int index, BasePart* part)
{
    // Putting the same part in again must do nothing: going on would delete the part and then
    // store the dangling pointer. A null part simply empties the slot.
    if (index < 0 || index >= StaticRootSlotCount || m_staticRoots[index] == part)
        return;
    dropStaticRoot(index);
    m_staticRoots[index] = part;
}

void PhysicsWorld::dropStaticRoot(int index)
{
    BasePart* part = m_staticRoots[index];
    if (part == nullptr)
        return;
    // The slot is emptied before the owner's callbacks run, so one that comes back here finds
    // nothing to drop a second time.
    m_staticRoots[index] = nullptr;
    physicsOwnerLink().markPartRemoved(part);
    // The body leaves at once, not through removeRigidBody, because the part is deleted right
    // after and a removal put off until later could name a freed body.
    if (btRigidBody* body = rigidBodyOf(part))
        removeRigidBodyNow(body);
    physicsOwnerLink().deletePart(part);
}
}

#undef PHYSICS_SCOPE
