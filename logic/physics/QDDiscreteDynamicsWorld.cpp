/*
 * Extends Bullet's discrete dynamics world with its own island manager, its own predictive
 * contacts for fast bodies, and welds that break under strong contacts. Within a step, predictive
 * manifolds are made first, the islands are then united through contacts and constraints, and the
 * solver works through those islands. Weld breaking follows because it reads the impulses just
 * solved. Removing an object also clears it from the predictive manifolds and the island manager,
 * both of which outlast a single call.
 */
#include "logic/physics/QDDiscreteDynamicsWorld.h"

#include "logic/physics/CollisionDispatcher.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/ContactManifold.h"
#include "logic/physics/PhysicsOwnerLink.h"
#include "logic/physics/QDClosestNotMeConvexResultCallback.h"
#include "logic/physics/QDSimulationIslandManager.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btQuickprof.h>

#include <new>

namespace QUADRON
{
namespace
{
// Sorting by island puts the constraints of one island next to each other, so that each island's
// share is one unbroken run of the array.
struct ByConstraintIsland
{
    bool operator()(const btTypedConstraint* lhs, const btTypedConstraint* rhs) const
    {
        return IslandSolverCallback::islandOf(lhs) < IslandSolverCallback::islandOf(rhs);
    }
};

bool isJoinedParts(const btCollisionObject* object)
{
    const btCollisionShape* shape = object->getCollisionShape();
    return shape != nullptr && shape->getUserIndex() == JoinedPartsShape;
}

// Static and kinematic bodies never join islands. Otherwise two crates resting far apart on the
// same floor would become one island, and neither could sleep while the other moved.
void uniteIfSimulated(btUnionFind& unionFind, const btCollisionObject* a, const btCollisionObject* b)
{
    if (a != nullptr && b != nullptr && !a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject())
        unionFind.unite(a->getIslandTag(), b->getIslandTag());
}
}

QDDiscreteDynamicsWorld::QDDiscreteDynamicsWorld(CollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                                 btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
    , m_solverCallback(dispatcher)
{
    // The base made Bullet's island manager, which it still owns and frees; ours takes its place.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    // Bullet's base destructor destroys the manager and releases it with btAlignedFree, so the
    // replacement must come from btAlignedAlloc too. m_pIslands is a second, typed pointer to the
    // same object and must not be freed separately.
    m_pIslands = new (btAlignedAlloc(sizeof(QDSimulationIslandManager), 16)) QDSimulationIslandManager();
    m_islandManager = m_pIslands;
}

QDDiscreteDynamicsWorld::~QDDiscreteDynamicsWorld() = default;

void QDDiscreteDynamicsWorld::removeCollisionObject(btCollisionObject* object)
{
    // Bullet's own removeCollisionObject passes a rigid body on to the virtual removeRigidBody.
    // Branching here first keeps the forgetting from running twice for it.
    if (btRigidBody* body = btRigidBody::upcast(object))
    {
        removeRigidBody(body);
        return;
    }
    forgetAndRemove(object, [this, object] { btDiscreteDynamicsWorld::removeCollisionObject(object); });
}

void QDDiscreteDynamicsWorld::removeRigidBody(btRigidBody* body)
{
    forgetAndRemove(body, [this, body] { btDiscreteDynamicsWorld::removeRigidBody(body); });
}

void QDDiscreteDynamicsWorld::forgetAndRemove(btCollisionObject* object, const std::function<void()>& remove)
{
    releasePredictiveManifolds(object);
    // Both indices are read before remove(), which clears the object's index and shortens the
    // array. With 5 objects, removing index 1 brings the object at 4 into place 1, so the islands
    // move 4 to 1. Removing index 4 moves nothing, nor does an object outside the world, whose
    // index is -1.
    const int index = object->getWorldArrayIndex();
    const int last = getNumCollisionObjects() - 1;
    m_pIslands->forgetBody(object);
    remove();
    // Bullet moved its last object into the freed place.
    if (index >= 0 && index < last)
        m_pIslands->moveBody(last, index);
}

// Predictive manifolds hold plain pointers to their bodies and stay until the next step replaces
// them, so those naming a departing object must go before it does.
void QDDiscreteDynamicsWorld::releasePredictiveManifolds(const btCollisionObject* object)
{
    for (int i = 0; i < m_predictiveManifolds.size();)
    {
        btPersistentManifold* manifold = m_predictiveManifolds[i];
        if (manifold->getBody0() != object && manifold->getBody1() != object)
        {
            ++i;
            continue;
        }
        m_dispatcher1->releaseManifold(manifold);
        // The last entry moves into this place and is looked at next.
        m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
        m_predictiveManifolds.pop_back();
    }
}

void QDDiscreteDynamicsWorld::createPredictiveContacts(btScalar timeStep)
{
    BT_PROFILE("createPredictiveContacts");
    // The manifolds of the previous step go first. The size check below keeps the first element of
    // an empty array from being addressed.
    releasePredictiveContacts();
    if (m_nonStaticRigidBodies.size() > 0)
        createPredictiveContactsFor(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
}

void QDDiscreteDynamicsWorld::createPredictiveContactsFor(btRigidBody** bodies, int count, btScalar timeStep)
{
    btTransform predicted;
    for (int i = 0; i < count; ++i)
    {
        btRigidBody* body = bodies[i];
        body->setHitFraction(1.0f);
        if (!body->isActive() || body->isStaticOrKinematicObject())
            continue;
        body->predictIntegratedTransform(timeStep, predicted);
        const btVector3& from = body->getWorldTransform().getOrigin();
        const btScalar squareMotion = (predicted.getOrigin() - from).length2();
        // The threshold is compared as a square, and zero turns the sweep off for the body. A
        // threshold of 0.5 is stored as 0.25: motion of 0.4 gives 0.16 and is skipped, motion of 2
        // gives 4 and is swept.
        if (!getDispatchInfo().m_useContinuous || body->getCcdSquareMotionThreshold() == 0.0f ||
            body->getCcdSquareMotionThreshold() >= squareMotion)
            continue;
        BT_PROFILE("predictive convexSweepTest");
        if (!body->getCollisionShape()->isConvex())
            continue;
        QDClosestNotMeConvexResultCallback sweep(body, from, predicted.getOrigin(),
                                                 getBroadphase()->getOverlappingPairCache(), getDispatcher());
        // The body is swept as a sphere of its swept radius, not as its real shape.
        btSphereShape sphere(body->getCcdSweptSphereRadius());
        sweep.m_allowedPenetration = getDispatchInfo().m_allowedCcdPenetration;
        // The sweep callback filters with its own group and mask, so it must carry the body's
        // values to meet the same objects.
        sweep.m_collisionFilterGroup = body->getBroadphaseProxy()->m_collisionFilterGroup;
        sweep.m_collisionFilterMask = body->getBroadphaseProxy()->m_collisionFilterMask;
        btTransform to = predicted;
        // Keeping the current rotation at both ends makes the sweep a straight translation.
        to.setBasis(body->getWorldTransform().getBasis());
        convexSweepTest(&sphere, body->getWorldTransform(), to, sweep);
        if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1.0f || sweep.m_hitBlockCollider)
            continue;
        const btVector3 distance = (predicted.getOrigin() - from) * sweep.m_closestHitFraction;
        // The result is the gap still open along the normal, as a positive distance. Motion (0,
        // -10, 0) stopped at fraction 0.3 covers (0, -3, 0), and against normal (0, 1, 0) that
        // gives 3, which lets the solver allow the approach up to the surface but not through it.
        const btScalar depth = distance.dot(-sweep.m_hitNormalWorld);
        btPersistentManifold* manifold = m_dispatcher1->getNewManifold(body, sweep.m_hitCollisionObject);
        m_predictiveManifolds.push_back(manifold);
        const btVector3 worldPointB = from + distance;
        const btVector3 localPointB = sweep.m_hitCollisionObject->getWorldTransform().inverse() * worldPointB;
        btManifoldPoint point(btVector3(0, 0, 0), localPointB, sweep.m_hitNormalWorld, depth);
        // The flag marks the point as predictive, since its distance may lie far beyond what
        // Bullet accepts for an ordinary contact.
        const int index = manifold->addManifoldPoint(point, true);
        btManifoldPoint& added = manifold->getContactPoint(index);
        // The body has not touched the surface yet, so the point must not make it bounce. No
        // narrowphase result fills in this point, which is why friction and world positions are
        // set by hand too.
        added.m_combinedRestitution = 0;
        added.m_combinedFriction = gCalculateCombinedFrictionCallback(body, sweep.m_hitCollisionObject);
        added.m_positionWorldOnA = from;
        added.m_positionWorldOnB = worldPointB;
    }
}

void QDDiscreteDynamicsWorld::activeSimulationIslands()
{
    BT_PROFILE("activeSimulationIslands");
    m_pIslands->wakeByContactGraph(getDispatchInfo().m_timeStep);
}

void QDDiscreteDynamicsWorld::calculateSimulationIslands()
{
    BT_PROFILE("calculateSimulationIslands");
    activeSimulationIslands();
    // Bullet's updateActivationState starts the union find afresh, so the unions for predictive
    // contacts and constraints have to come after it. They must also precede the storing of island
    // tags: if A is jointed to B and B has a predictive contact with C, all three belong to one
    // island.
    m_pIslands->updateActivationState(getCollisionWorld(), getDispatcher());
    btUnionFind& unionFind = m_pIslands->getUnionFind();
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
        uniteIfSimulated(unionFind, m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
    for (int i = 0; i < m_constraints.size(); ++i)
    {
        btTypedConstraint* constraint = m_constraints[i];
        if (constraint->isEnabled())
            uniteIfSimulated(unionFind, &constraint->getRigidBodyA(), &constraint->getRigidBodyB());
    }
    m_pIslands->storeIslandActivationState(getCollisionWorld());
    m_pIslands->wakeLargeIslands(getCollisionWorld());
    m_pIslands->buildContactGraph(getDispatcher(), getCollisionWorld());
    // The state is stored again so that the tags read by solveConstraints reflect the union find
    // after the two calls above.
    m_pIslands->storeIslandActivationState(getCollisionWorld());
}

void QDDiscreteDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    BT_PROFILE("solveConstraints");
    // The sort works on a copy, which leaves m_constraints in its own order. An empty list passes
    // a null pointer, as there is no first element to point to.
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i)
        m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByConstraintIsland());
    btTypedConstraint** constraints = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
    m_solverCallback.setup(m_constraintSolver, &solverInfo, constraints, m_sortedConstraints.size(), getDebugDrawer());
    m_constraintSolver->prepareSolve(getCollisionWorld()->getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_pIslands->buildAndProcessIslands(getDispatcher(), getCollisionWorld(), &m_solverCallback);
    m_solverCallback.processConstraints();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
    // The contacts carry this step's impulses only once the solver has finished.
    breakWeldsByContacts();
}

// Looks for the first contact whose impulse breaks a weld and stops there, so one call splits at
// most once. The tests run from cheap to costly, and a contact exactly at the holding impulse
// still holds.
void QDDiscreteDynamicsWorld::breakWeldsByContacts()
{
    btDispatcher* dispatcher = getDispatcher();
    // A split changes the manifolds: the count is read again each time.
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
    {
        auto* manifold = ContactManifold::from(dispatcher->getManifoldByIndexInternal(i));
        if (manifold->getNumContacts() == 0)
            continue;
        if (!isJoinedParts(manifold->getBody0()) && !isJoinedParts(manifold->getBody1()))
            continue;
        // Most contacts, as every resting one, hold every weld: their parts are not looked up.
        if (ContactManifold::appliedImpulse(*manifold) <= ContactManifold::WeldHoldingImpulse)
            continue;
        BasePart* a = manifold->getInstance(0);
        BasePart* b = manifold->getInstance(1);
        const PhysicsOwnerLink& owners = physicsOwnerLink();
        // A contact can lack a part on either side, or name one already removed. Neither may reach
        // the weld test.
        if (a == nullptr || b == nullptr || owners.isPartRemoved(a) || owners.isPartRemoved(b))
            continue;
        if (!owners.breakWeldsByImpulse(a, *manifold, b))
            continue;
        // The split has changed the set of bodies, so the overlapping pairs are computed anew and
        // the flag records the split for the rest of the step. The loop ends here because its
        // manifolds belong to the state before the split.
        computeOverlappingPairs();
        m_partSplitInStep = true;
        return;
    }
}
}
