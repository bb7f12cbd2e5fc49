/*
 * Passes simulation islands to the constraint solver, either one by one or gathered into batches.
 * setup must run first, since it supplies the solver and empties the batch; the island manager
 * then calls processIsland for each island, and a final processConstraints solves whatever is
 * still gathered.
 */
#include "logic/physics/IslandSolverCallback.h"

#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace QUADRON
{
IslandSolverCallback::IslandSolverCallback(btDispatcher* dispatcher) : m_pDispatcher(dispatcher) {}

void IslandSolverCallback::setup(btConstraintSolver* solver, btContactSolverInfo* solverInfo, btTypedConstraint** constraints,
                                 int constraintCount, btIDebugDraw* debugDrawer)
{
    m_pSolver = solver;
    m_pSolverInfo = solverInfo;
    m_pSortedConstraints = constraints;
    m_nConstraintCount = constraintCount;
    m_pDebugDrawer = debugDrawer;
    m_bodies.resize(0);
    m_manifolds.resize(0);
    m_constraints.resize(0);
}

// Static bodies carry a negative tag, so tags -1 and 7 give island 7.
int IslandSolverCallback::islandOf(const btTypedConstraint* constraint)
{
    const int tagA = constraint->getRigidBodyA().getIslandTag();
    return tagA >= 0 ? tagA : constraint->getRigidBodyB().getIslandTag();
}

void IslandSolverCallback::processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                                         int manifoldCount, int islandId)
{
    if (islandId < 0)
    {
        // Islands are not split: everything goes to the solver at once.
        m_pSolver->solveGroup(bodies, bodyCount, manifolds, manifoldCount, m_pSortedConstraints, m_nConstraintCount,
                              *m_pSolverInfo, m_pDebugDrawer, m_pDispatcher);
        return;
    }
    btTypedConstraint** islandConstraints = nullptr;
    int islandConstraintCount = 0;
    int i = 0;
    // The constraints are sorted by island, so those of this one form a single run: for islands 2,
    // 5, 5, 8 and id 5 the run starts at index 1 and counts 2. An island with no constraints keeps
    // null and 0.
    for (; i < m_nConstraintCount; ++i)
    {
        if (islandOf(m_pSortedConstraints[i]) == islandId)
        {
            islandConstraints = &m_pSortedConstraints[i];
            break;
        }
    }
    for (; i < m_nConstraintCount && islandOf(m_pSortedConstraints[i]) == islandId; ++i)
        ++islandConstraintCount;

    if (m_pSolverInfo->m_minimumSolverBatchSize <= 1)
    {
        m_pSolver->solveGroup(bodies, bodyCount, manifolds, manifoldCount, islandConstraints, islandConstraintCount,
                              *m_pSolverInfo, m_pDebugDrawer, m_pDispatcher);
        return;
    }
    for (int b = 0; b < bodyCount; ++b)
        m_bodies.push_back(bodies[b]);
    for (int m = 0; m < manifoldCount; ++m)
        m_manifolds.push_back(manifolds[m]);
    for (int c = 0; c < islandConstraintCount; ++c)
        m_constraints.push_back(islandConstraints[c]);
    // Islands enter the batch whole, and it is solved here only once the sum exceeds the minimum:
    // with 128, a total of 128 still waits.
    if (m_constraints.size() + m_manifolds.size() > m_pSolverInfo->m_minimumSolverBatchSize)
        processConstraints();
}

void IslandSolverCallback::processConstraints()
{
    // Indexing an empty array is invalid, so an empty list is passed as null with a count of 0.
    btCollisionObject** bodies = m_bodies.size() ? &m_bodies[0] : nullptr;
    btPersistentManifold** manifolds = m_manifolds.size() ? &m_manifolds[0] : nullptr;
    btTypedConstraint** constraints = m_constraints.size() ? &m_constraints[0] : nullptr;
    m_pSolver->solveGroup(bodies, m_bodies.size(), manifolds, m_manifolds.size(), constraints, m_constraints.size(),
                          *m_pSolverInfo, m_pDebugDrawer, m_pDispatcher);
    m_bodies.resize(0);
    m_manifolds.resize(0);
    m_constraints.resize(0);
}
}
