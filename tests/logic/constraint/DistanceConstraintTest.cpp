#include "logic/constraint/DistanceConstraint.h"

#include "logic/constraint/RodConstraint.h"
#include "logic/constraint/RopeConstraint.h"
#include "tests/logic/constraint/ConstraintTestSupport.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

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

TEST_F(DistanceConstraintTest, ATautRowPullsAlongTheLineTurningAboutTheLeverArms)
{
    DistanceConstraint constraint(a, b, btVector3(0, 1, 0), btVector3(0, 2, 0), 1.5f, false);
    EXPECT_FLOAT_EQ(constraint.m_rowErp, 0.2f);
    EXPECT_FLOAT_EQ(constraint.m_rowDamping, 0.2f);
    EXPECT_FLOAT_EQ(constraint.m_errorRate, 30.0f);
    ASSERT_EQ(rows(constraint), 1);
    // The pivots (0, 1, 0) and (2, 2, 0): 1.5 apart along x and 1 along y.
    const btVector3 axis = btVector3(2, 1, 0).normalized();
    EXPECT_FLOAT_EQ(constraint.m_error, std::sqrt(5.0f) - 1.5f);
    Row row;
    constraint.getInfo2(&row.info);
    expectVector(row.j1Linear, axis);
    expectVector(row.j2Linear, -axis);
    // Each lever arm crossed with the line at its own length: the longer arm turns the
    // pivot twice as fast along the line.
    expectVector(row.j1Angular, btVector3(0, 1, 0).cross(axis));
    expectVector(row.j2Angular, -btVector3(0, 2, 0).cross(axis));
    EXPECT_NEAR(btVector3(row.j2Angular[0], row.j2Angular[1], row.j2Angular[2]).length(), 2 * 2 / std::sqrt(5.0f),
                1e-6f);
    const float error = std::sqrt(5.0f) - 1.5f;
    // error x 60 x 0.2 + (error - 0) x 30.
    EXPECT_FLOAT_EQ(row.error, error * 12 + error * 30);
    EXPECT_FLOAT_EQ(constraint.m_lastError, error);
    EXPECT_EQ(row.cfm, 0.0f);
    EXPECT_FLOAT_EQ(row.info.m_damping, 0.2f);
    EXPECT_EQ(row.lower, -FLT_MAX);
    EXPECT_EQ(row.upper, FLT_MAX);
    // The next step has no change of error left.
    ASSERT_EQ(rows(constraint), 1);
    Row next;
    constraint.getInfo2(&next.info);
    EXPECT_FLOAT_EQ(next.error, error * 12);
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

TEST_F(DistanceConstraintTest, LeverArmsAtTheCentreOrAlongTheLineGiveNoAngularPart)
{
    // A: at its centre of mass, no turn of A moves the pivot. B: its lever arm lies on the line.
    DistanceConstraint constraint(a, b, btVector3(0, 0, 0), btVector3(1, 0, 0), 1.0f, true);
    ASSERT_EQ(rows(constraint), 1);
    Row row;
    constraint.getInfo2(&row.info);
    expectVector(row.j1Angular, btVector3(0, 0, 0));
    expectVector(row.j2Angular, btVector3(0, 0, 0));
    // A turned lever arm is taken in world axes: 3 along z turned 90 degrees about y lies along
    // x, the line, and gives no angular part either; 3 along x turned so lies across it.
    a.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0, 0)));
    DistanceConstraint turned(a, b, btVector3(0, 0, 3), btVector3(0, 0, 0), 1.0f, true);
    ASSERT_EQ(rows(turned), 1);
    Row turnedRow;
    turned.getInfo2(&turnedRow.info);
    expectVector(turnedRow.j1Angular, btVector3(0, 0, 0));
    DistanceConstraint across(a, b, btVector3(3, 0, 0), btVector3(0, 0, 0), 1.0f, true);
    ASSERT_EQ(rows(across), 1);
    Row acrossRow;
    across.getInfo2(&acrossRow.info);
    // The arm (0, 0, -3) in world axes; the line from (0, 0, -3) to (2, 0, 0).
    const btVector3 axis = btVector3(2, 0, 3).normalized();
    expectVector(acrossRow.j1Angular, btVector3(0, 0, -3).cross(axis));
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

struct Ends
{
    const char* name;
    ZEPH::Vector3 masterEnd;
    ZEPH::Vector3 slaveEnd;
    bool masterFree;
};

// Pendulums of a swinging rod or a rope under an anchored master (or a free one), stepped
// through the project's physics world.
class DistanceSwingTest : public ConstraintTest::ConstraintFixture
{
protected:
    static constexpr float Length = 2.5f;
    static constexpr int TicksIn20Seconds = int(20.0f / QUADRON::PhysicsWorld::TickSeconds + 0.5f);

    void SetUp() override
    {
        QUADRON::RodConstraint::registerLuaClass();
        QUADRON::RopeConstraint::registerLuaClass();
        ConstraintFixture::SetUp();
    }

    // Master at x, its end's world point the pendulum's top; the slave's end Length from it
    // in the direction given (angle from straight down, degrees, towards +x).
    template <typename Kind>
    Kind* hang(float x, const Ends& ends, float degrees, ConstraintTest::BoxPart*& slave)
    {
        using ConstraintTest::BoxPart;
        const ZEPH::Vector3 masterAt(x, 50, 0);
        BoxPart* master = addPart(masterAt, ZEPH::Vector3(1, 1, 1), [&](BoxPart& part) {
            passThrough(part);
            part.setUseAnchor(!ends.masterFree);
        });
        const float radians = degrees * 3.14159265f / 180.0f;
        const ZEPH::Vector3 top = masterAt + ends.masterEnd;
        const ZEPH::Vector3 bottom = top + ZEPH::Vector3(std::sin(radians), -std::cos(radians), 0) * Length;
        slave = addPart(bottom - ends.slaveEnd, ZEPH::Vector3(1, 1, 1), passThrough);
        // Two free parts swing about each other only when set turning: across the rod.
        if (ends.masterFree)
            slave->setLineVelocity(ZEPH::Vector3(0, 0, 4));
        auto* made = make<Kind>();
        made->setLength(Length);
        if constexpr (std::is_same_v<Kind, QUADRON::RodConstraint>)
            made->setFixedJustify(false);
        made->setSlavePartID(slave->getInstanceID());
        made->setMasterLocalPos(ends.masterEnd);
        made->setSlaveLocalPos(ends.slaveEnd);
        made->setParent(master);
        return made;
    }

    static const DistanceConstraint* row(const QUADRON::ConstraintBase& joint)
    {
        return joint.getTypedConstraintCount() == 1 ? dynamic_cast<const DistanceConstraint*>(joint.getTypedConstraint(0))
                                                    : nullptr;
    }

    static float pivotDistance(const DistanceConstraint& held)
    {
        return (ConstraintTest::worldPoint(held.getRigidBodyB(), held.getPivotInB()) -
                ConstraintTest::worldPoint(held.getRigidBodyA(), held.getPivotInA()))
            .length();
    }

    // The pivots' distance each tick for 20 simulated seconds: the least and the most.
    std::pair<float, float> swing(const DistanceConstraint& held)
    {
        float least = pivotDistance(held);
        float most = least;
        for (int tick = 0; tick < TicksIn20Seconds; ++tick)
        {
            physics().tick();
            const float distance = pivotDistance(held);
            // A NaN fails both bounds.
            least = std::isnan(distance) ? distance : std::min(least, distance);
            most = std::isnan(distance) ? distance : std::max(most, distance);
            if (std::isnan(distance))
                break;
        }
        return {least, most};
    }
};

// The pivots: at the parts' centres, off the slave's, off both; the last two cases with a free
// master, so that its lever arm counts too.
const Ends kSwingEnds[] = {
    {"at both centres", ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, 0), false},
    {"off the slave's centre", ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0.3f, 0.5f, 0), false},
    {"off both centres", ZEPH::Vector3(0.5f, -0.5f, 0), ZEPH::Vector3(0, 0.5f, 0.2f), false},
    {"at both centres, master free", ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, 0), true},
    {"off both centres, master free", ZEPH::Vector3(0.5f, -0.5f, 0), ZEPH::Vector3(0, 0.5f, 0.2f), true},
};

struct SwingStart
{
    const char* name;
    float degrees;
};
const SwingStart kSwingStarts[] = {{"at rest", 0.0f}, {"swung from the horizontal", 90.0f}};

TEST_F(DistanceSwingTest, ASwingingRodKeepsItsLengthFor20Seconds)
{
    float x = 0;
    for (const Ends& ends : kSwingEnds)
    {
        for (const SwingStart& start : kSwingStarts)
        {
            SCOPED_TRACE(std::string(ends.name) + ", " + start.name);
            ConstraintTest::BoxPart* slave = nullptr;
            auto* rod = hang<QUADRON::RodConstraint>(x, ends, start.degrees, slave);
            x += 20;
            const DistanceConstraint* held = row(*rod);
            ASSERT_NE(held, nullptr);
            const auto [least, most] = swing(*held);
            EXPECT_GT(least, Length * 0.99f);
            EXPECT_LT(most, Length * 1.01f);
        }
    }
}

TEST_F(DistanceSwingTest, ARopeNeverStretchesPastItsLength)
{
    float x = 0;
    for (const Ends& ends : kSwingEnds)
    {
        for (const SwingStart& start : kSwingStarts)
        {
            SCOPED_TRACE(std::string(ends.name) + ", " + start.name);
            ConstraintTest::BoxPart* slave = nullptr;
            auto* rope = hang<QUADRON::RopeConstraint>(x, ends, start.degrees, slave);
            x += 20;
            const DistanceConstraint* held = row(*rope);
            ASSERT_NE(held, nullptr);
            const auto [least, most] = swing(*held);
            EXPECT_FALSE(std::isnan(least));
            EXPECT_LT(most, Length * 1.01f);
        }
    }
}

TEST_F(DistanceSwingTest, ARodPendulumSwingsWithThePeriodOfAPointMass)
{
    // Pivoted at the slave's centre the slave's turn does not couple to the swing: a point mass
    // on a massless rod. 5 degrees from straight down, released at rest.
    ConstraintTest::BoxPart* slave = nullptr;
    auto* rod = hang<QUADRON::RodConstraint>(0, kSwingEnds[0], 5.0f, slave);
    const DistanceConstraint* held = row(*rod);
    ASSERT_NE(held, nullptr);
    btRigidBody& body = *bodyOf(slave);
    // Its swing is slower than Bullet's sleeping threshold: kept awake to be measured.
    body.setActivationState(DISABLE_DEACTIVATION);
    // The pull the body falls under: the world's gravity through the body's linear factor.
    const float g = body.getGravity().length() * body.getLinearFactor().y();
    const float expected = 2 * 3.14159265f * std::sqrt(Length / g);
    // Times at which the slave passes the lowest point going +x, between ticks by interpolation.
    std::vector<float> crossings;
    float last = slave->getPosition().x;
    for (int tick = 1; tick <= TicksIn20Seconds; ++tick)
    {
        physics().tick();
        const float now = body.getCenterOfMassPosition().x();
        if (last < 0 && now >= 0)
            crossings.push_back((float(tick - 1) + last / (last - now)) * QUADRON::PhysicsWorld::TickSeconds);
        last = now;
    }
    ASSERT_GE(crossings.size(), 4u);
    const float period = (crossings.back() - crossings.front()) / float(crossings.size() - 1);
    EXPECT_NEAR(period, expected, expected * 0.02f);
}
}
