#include "logic/constraint/DistanceConstraint.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
using QUADRON::DistanceConstraint;

// One solver row written by getInfo2, pre-filled with NaN to show what was written.
struct Row
{
    btScalar j1Linear[3];
    btScalar j1Angular[3];
    btScalar j2Linear[3];
    btScalar j2Angular[3];
    btScalar error = 0;
    btScalar cfm = 0;
    btScalar lower = 0;
    btScalar upper = 0;
    btTypedConstraint::btConstraintInfo2 info{};

    Row()
    {
        const btScalar nan = std::numeric_limits<btScalar>::quiet_NaN();
        for (btScalar* part : {j1Linear, j1Angular, j2Linear, j2Angular})
            part[0] = part[1] = part[2] = nan;
        info.fps = 60;
        info.erp = 0.8f;
        info.m_J1linearAxis = j1Linear;
        info.m_J1angularAxis = j1Angular;
        info.m_J2linearAxis = j2Linear;
        info.m_J2angularAxis = j2Angular;
        info.rowskip = 3;
        info.m_constraintError = &error;
        info.cfm = &cfm;
        info.m_lowerLimit = &lower;
        info.m_upperLimit = &upper;
        info.m_damping = 7;
    }
};

void expectVector(const btScalar* row, const btVector3& expected)
{
    EXPECT_NEAR(row[0], expected.x(), 1e-6f);
    EXPECT_NEAR(row[1], expected.y(), 1e-6f);
    EXPECT_NEAR(row[2], expected.z(), 1e-6f);
}

// Body A at the origin, body B 2 along x.
class DistanceConstraintTest : public ::testing::Test
{
protected:
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    btRigidBody a{1, nullptr, &shape, btVector3(1, 1, 1)};
    btRigidBody b{1, nullptr, &shape, btVector3(1, 1, 1)};

    void SetUp() override { b.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(2, 0, 0))); }

    int rows(DistanceConstraint& constraint)
    {
        btTypedConstraint::btConstraintInfo1 info{-1, -1};
        constraint.getInfo1(&info);
        EXPECT_EQ(info.nub, info.m_numConstraintRows == 1 ? 5 : 6);
        return info.m_numConstraintRows;
    }
};

TEST_F(DistanceConstraintTest, PivotsAtOnePointGiveNoRowAndClearTheLastError)
{
    DistanceConstraint constraint(a, b, btVector3(1, 0, 0), btVector3(-1, 0, 0), 1.0f, true);
    constraint.m_lastError = 5;
    EXPECT_EQ(rows(constraint), 0);
    EXPECT_EQ(constraint.m_lastError, 0.0f);
}

TEST_F(DistanceConstraintTest, ATautRowPullsAlongTheLineWithUnitAngularParts)
{
    DistanceConstraint constraint(a, b, btVector3(0, 1, 0), btVector3(0, 1, 0), 1.5f, false);
    EXPECT_FLOAT_EQ(constraint.m_rowErp, 0.2f);
    EXPECT_FLOAT_EQ(constraint.m_rowDamping, 0.2f);
    EXPECT_FLOAT_EQ(constraint.m_errorRate, 30.0f);
    ASSERT_EQ(rows(constraint), 1);
    EXPECT_FLOAT_EQ(constraint.m_error, 0.5f);
    Row row;
    constraint.getInfo2(&row.info);
    expectVector(row.j1Linear, btVector3(1, 0, 0));
    expectVector(row.j2Linear, btVector3(-1, 0, 0));
    // (0, 1, 0) x (1, 0, 0), already of unit length.
    expectVector(row.j1Angular, btVector3(0, 0, -1));
    expectVector(row.j2Angular, btVector3(0, 0, 1));
    // 0.5 x 60 x 0.2 + (0.5 - 0) x 30.
    EXPECT_FLOAT_EQ(row.error, 21.0f);
    EXPECT_FLOAT_EQ(constraint.m_lastError, 0.5f);
    EXPECT_EQ(row.cfm, 0.0f);
    EXPECT_FLOAT_EQ(row.info.m_damping, 0.2f);
    EXPECT_EQ(row.lower, -FLT_MAX);
    EXPECT_EQ(row.upper, FLT_MAX);
    // The next step has no change of error left.
    ASSERT_EQ(rows(constraint), 1);
    Row next;
    constraint.getInfo2(&next.info);
    EXPECT_FLOAT_EQ(next.error, 6.0f);
}

TEST_F(DistanceConstraintTest, SlackGivesNoRowAndTheFirstTautStepTakesTheWholeErrorRate)
{
    DistanceConstraint constraint(a, b, btVector3(0, 0, 0), btVector3(0, 0, 0), 3.0f, false);
    constraint.m_lastError = 2;
    EXPECT_EQ(rows(constraint), 0);
    EXPECT_EQ(constraint.m_lastError, 0.0f);
    b.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(4, 0, 0)));
    ASSERT_EQ(rows(constraint), 1);
    Row row;
    constraint.getInfo2(&row.info);
    // 1 x 60 x 0.2 + 1 x 30.
    EXPECT_FLOAT_EQ(row.error, 42.0f);
}

TEST_F(DistanceConstraintTest, AlwaysActiveAndCloserPushesWithANegativeError)
{
    DistanceConstraint constraint(a, b, btVector3(0, 0, 0), btVector3(0, 0, 0), 3.0f, true);
    ASSERT_EQ(rows(constraint), 1);
    EXPECT_FLOAT_EQ(constraint.m_error, -1.0f);
    Row row;
    constraint.getInfo2(&row.info);
    EXPECT_FLOAT_EQ(row.error, -42.0f);
}

TEST_F(DistanceConstraintTest, LeverArmsAtTheCentreOrAlongTheLine)
{
    // A: at its centre of mass, (0, 1, 0) stands in. B: its lever arm lies on the line, so its
    // angular part is zero.
    DistanceConstraint constraint(a, b, btVector3(0, 0, 0), btVector3(1, 0, 0), 1.0f, true);
    ASSERT_EQ(rows(constraint), 1);
    Row row;
    constraint.getInfo2(&row.info);
    expectVector(row.j1Angular, btVector3(0, 0, -1));
    expectVector(row.j2Angular, btVector3(0, 0, 0));
    // A turned lever arm is taken in world axes: 3 along z turned 90 degrees about y lies along
    // x, the line, and gives no angular part either.
    a.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0, 0)));
    DistanceConstraint turned(a, b, btVector3(0, 0, 3), btVector3(0, 0, 0), 1.0f, true);
    ASSERT_EQ(rows(turned), 1);
    Row turnedRow;
    turned.getInfo2(&turnedRow.info);
    expectVector(turnedRow.j1Angular, btVector3(0, 0, 0));
}

TEST_F(DistanceConstraintTest, SetParamLeavesTheRowAsItWas)
{
    DistanceConstraint plain(a, b, btVector3(0, 1, 0), btVector3(0, 1, 0), 1.5f, false);
    DistanceConstraint tuned(a, b, btVector3(0, 1, 0), btVector3(0, 1, 0), 1.5f, false);
    tuned.setParam(BT_CONSTRAINT_ERP, 0.9f, -1);
    tuned.setParam(BT_CONSTRAINT_CFM, 0.7f, -1);
    EXPECT_FLOAT_EQ(tuned.getParam(BT_CONSTRAINT_CFM, -1), 0.7f);
    ASSERT_EQ(rows(plain), 1);
    ASSERT_EQ(rows(tuned), 1);
    Row expected;
    Row actual;
    plain.getInfo2(&expected.info);
    tuned.getInfo2(&actual.info);
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.cfm, expected.cfm);
    EXPECT_EQ(actual.info.m_damping, expected.info.m_damping);
}
}
