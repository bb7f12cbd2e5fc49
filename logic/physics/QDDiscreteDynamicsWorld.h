#pragma once

#include "logic/physics/IslandSolverCallback.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <functional>

namespace QUADRON
{
class CollisionDispatcher;
class QDSimulationIslandManager;

// The dynamics world of a physics world: Bullet's discrete world with four behaviours of this
// program. Fast bodies make no predictive contact when their sweep meets a block collider;
// removing a body releases the predictive manifolds that name it; after the solve, a strong
// contact between parts may break their welds; and islands are built, put to sleep and woken
// by QDSimulationIslandManager, which this world solves through its own island callback.
ATTRIBUTE_ALIGNED16(class) QDDiscreteDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    QDDiscreteDynamicsWorld(CollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                            btConstraintSolver* solver, btCollisionConfiguration* configuration);
    ~QDDiscreteDynamicsWorld() override;

    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;

    // Releases every predictive manifold that names the object.
    void releasePredictiveManifolds(const btCollisionObject* object);
    const btAlignedObjectArray<btPersistentManifold*>& getPredictiveManifolds() const { return m_predictiveManifolds; }
    QDSimulationIslandManager* getIslandManager() { return m_pIslands; }

    // Set when a contact split welded parts during the step; the physics world clears it.
    bool m_partSplitInStep = false;
    // The substep counter of the physics world's tick callback.
    int getSubstepCounter() const { return m_nSubstepCounter; }
    void setSubstepCounter(int counter) { m_nSubstepCounter = counter; }

protected:
    void calculateSimulationIslands() override;
    void createPredictiveContacts(btScalar timeStep) override;

private:
    // Bullet's predictive pass, without contacts for sweeps that met a block.
    void createPredictiveContactsFor(btRigidBody** bodies, int count, btScalar timeStep);
    // The contact-graph wake of last step's graph.
    void activeSimulationIslands();
    // At most one split a step.
    void breakWeldsByContacts();
    // The object leaves the predictive manifolds and the contact graph, then remove takes it
    // out of the world.
    void forgetAndRemove(btCollisionObject* object, const std::function<void()>& remove);

    QDSimulationIslandManager* m_pIslands;
    IslandSolverCallback m_solverCallback;
    int m_nSubstepCounter = 0;
};
}
