#pragma once

#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

#include <memory>

namespace QUADRON
{
// Keeps the distance between a point on each of two bodies at a rest length with one solver
// row along the line between them, leaving both bodies free to turn about their points.
// Always active it holds the distance both ways (a swinging rod); otherwise only while the
// points are at least the rest length apart (a rope). Only the solver callbacks are its own:
// setParam and getParam still reach the point-to-point values, which its row does not use.
class DistanceConstraint : public btPoint2PointConstraint
{
public:
    DistanceConstraint(btRigidBody& rbA, btRigidBody& rbB, const btVector3& pivotInA, const btVector3& pivotInB,
                       float restLength, bool alwaysActive);
    ~DistanceConstraint() override = default;

    // A stiff row, as the rod and the rope build it: no mixing, a correction of 0.2 and fifty
    // solver iterations, with the kind's own damping; through Bullet's aligned allocator.
    static std::shared_ptr<DistanceConstraint> createStiff(btRigidBody& rbA, btRigidBody& rbB,
                                                           const btVector3& pivotInA, const btVector3& pivotInB,
                                                           float restLength, bool alwaysActive, float damping);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

    float m_rowErp = 0.2f;
    float m_rowCfm = 0.0f;
    float m_rowDamping = 0.2f;
    // Pivot B minus pivot A in world space, and distance minus rest length, of the last getInfo1.
    btVector3 m_delta{0, 0, 0};
    float m_error = 0.0f;
    // The error the previous getInfo2 used; cleared by a step without a row.
    float m_lastError = 0.0f;
    float m_errorRate = 30.0f;
    float m_restLength;
    bool m_alwaysActive;
};
}
