#include "logic/constraint/DistanceConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cfloat>

namespace QUADRON
{
namespace
{
// A lever arm's cross product with the axis, at its own length: the pivot's speed along the
// axis per unit of the body's turn. Zero for a pivot at the centre of mass or on the axis, which
// no turn of the body moves along it; scaled up, the row would move the pivot by turns it cannot
// make and throw the body off.
btVector3 leverCross(const btVector3& lever, const btVector3& axis) { return lever.cross(axis); }

// The pivot's offset from the body's centre of mass, in world axes.
btVector3 leverArm(const btRigidBody& body, const btVector3& pivot)
{
    return body.getCenterOfMassTransform().getBasis() * pivot;
}

void writeRow(btScalar* row, const btVector3& value)
{
    row[0] = value.x();
    row[1] = value.y();
    row[2] = value.z();
}
}

DistanceConstraint::DistanceConstraint(btRigidBody& rbA, btRigidBody& rbB, const btVector3& pivotInA,
                                       const btVector3& pivotInB, float restLength, bool alwaysActive)
    : btPoint2PointConstraint(rbA, rbB, pivotInA, pivotInB), m_restLength(restLength), m_alwaysActive(alwaysActive)
{
}

std::shared_ptr<DistanceConstraint> DistanceConstraint::createStiff(btRigidBody& rbA, btRigidBody& rbB,
                                                                   const btVector3& pivotInA,
                                                                   const btVector3& pivotInB, float restLength,
                                                                   bool alwaysActive, float damping)
{
    std::shared_ptr<DistanceConstraint> row(
        new DistanceConstraint(rbA, rbB, pivotInA, pivotInB, restLength, alwaysActive));
    row->m_rowCfm = 0.0f;
    row->m_rowDamping = damping;
    row->setOverrideNumSolverIterations(50);
    row->m_rowErp = 0.2f;
    return row;
}

void DistanceConstraint::getInfo1(btConstraintInfo1* info)
{
    const btVector3 pivotA = m_rbA.getCenterOfMassTransform() * getPivotInA();
    const btVector3 pivotB = m_rbB.getCenterOfMassTransform() * getPivotInB();
    m_delta = pivotB - pivotA;
    const float distance = m_delta.length();
    if (!m_delta.isZero() && (distance >= m_restLength || m_alwaysActive))
    {
        m_error = distance - m_restLength;
        info->m_numConstraintRows = 1;
        info->nub = 5;
        return;
    }
    info->m_numConstraintRows = 0;
    info->nub = 6;
    m_lastError = 0.0f;
}

void DistanceConstraint::getInfo2(btConstraintInfo2* info)
{
    const btVector3 axis = m_delta / m_delta.length();
    writeRow(info->m_J1linearAxis, axis);
    writeRow(info->m_J2linearAxis, -axis);
    writeRow(info->m_J1angularAxis, leverCross(leverArm(m_rbA, getPivotInA()), axis));
    writeRow(info->m_J2angularAxis, -leverCross(leverArm(m_rbB, getPivotInB()), axis));
    info->m_constraintError[0] = m_error * info->fps * m_rowErp + (m_error - m_lastError) * m_errorRate;
    m_lastError = m_error;
    info->cfm[0] = m_rowCfm;
    info->m_damping = m_rowDamping;
    info->m_lowerLimit[0] = -FLT_MAX;
    info->m_upperLimit[0] = FLT_MAX;
}
}
