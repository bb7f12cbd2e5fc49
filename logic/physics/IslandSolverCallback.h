#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/ConstraintSolver/btContactSolverInfo.h>
#include <LinearMath/btAlignedObjectArray.h>

class btConstraintSolver;
class btDispatcher;
class btIDebugDraw;
class btTypedConstraint;

namespace QUADRON
{
// Hands each island to the constraint solver with the constraints of that island. Small
// islands are gathered into batches of at least the solver info's minimum batch size, as
// Bullet's own world does; processConstraints solves what is left after the last island.
class IslandSolverCallback : public btSimulationIslandManager::IslandCallback
{
public:
    explicit IslandSolverCallback(btDispatcher* dispatcher);

    // constraints: sorted by island id.
    void setup(btConstraintSolver* solver, btContactSolverInfo* solverInfo, btTypedConstraint** constraints, int constraintCount,
               btIDebugDraw* debugDrawer);
    void processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds, int manifoldCount,
                       int islandId) override;
    void processConstraints();

    // The island of a constraint: its first body's, or the second's for a static first body.
    static int islandOf(const btTypedConstraint* constraint);

private:
    btContactSolverInfo* m_pSolverInfo = nullptr;
    btConstraintSolver* m_pSolver = nullptr;
    btTypedConstraint** m_pSortedConstraints = nullptr;
    int m_nConstraintCount = 0;
    btIDebugDraw* m_pDebugDrawer = nullptr;
    btDispatcher* m_pDispatcher;
    btAlignedObjectArray<btCollisionObject*> m_bodies;
    btAlignedObjectArray<btPersistentManifold*> m_manifolds;
    btAlignedObjectArray<btTypedConstraint*> m_constraints;
};
}
