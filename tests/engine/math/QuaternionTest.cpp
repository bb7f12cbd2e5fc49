#include "engine/math/Quaternion.h"

#include "engine/math/Matrix3.h"
#include "engine/math/Matrix4.h"
#include "tests/engine/math/MathTestUtil.h"

#include <cmath>

using namespace ZEPH;
using MathTest::near;
using MathTest::sameRotation;

namespace
{
// The 3x3 block of a row-vector Matrix4, transposed into column-vector form.
Matrix3 blockTransposed(const Matrix4& m)
{
    return {m.m[0], m.m[4], m.m[8], m.m[1], m.m[5], m.m[9], m.m[2], m.m[6], m.m[10]};
}
}

TEST(Quaternion, MatrixFormsAgreeForUnitQuaternion)
{
    Quaternion q(0.5f, 0.1f, -0.7f, 0.3f);
    q.normalise();
    Matrix4 m4;
    m4.fromQuaternion(q);
    const Matrix3 m3(q);
    EXPECT_TRUE(near(blockTransposed(m4), m3, 1e-5f));

    // All three rotate a vector the same way (row vector for Matrix4, column for Matrix3).
    const Vector3 v(1.0f, 2.0f, -3.0f);
    EXPECT_TRUE(near(q * v, m3 * v));
    EXPECT_TRUE(near(q * v, m4.transformDirection(v)));
}

TEST(Quaternion, UnnormalisedQuaternionOnlyMatrix3Rescales)
{
    const Quaternion q(0.0f, 2.0f, 0.0f, 0.0f);
    Matrix4 m4;
    m4.fromQuaternion(q);
    EXPECT_FLOAT_EQ(m4.m[5], -7.0f);
    EXPECT_FLOAT_EQ(m4.m[10], -7.0f);

    const Matrix3 m3(q);
    EXPECT_TRUE(near(m3, Matrix3(1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(m3.isRotation());

    // The zero quaternion has no rotation; it gives the identity rather than NaNs.
    EXPECT_EQ(Matrix3(Quaternion::ZERO), Matrix3::IDENTITY);
}

TEST(Quaternion, EulerRoundTripsIncludingPoles)
{
    struct Case
    {
        Vector3 degrees;
        Vector3 expected;
    };
    const Case cases[] = {
        {{30.0f, 40.0f, 50.0f}, {30.0f, 40.0f, 50.0f}},
        {{0.0f, 90.0f, 0.0f}, {0.0f, 90.0f, 0.0f}},
        {{-20.0f, -170.0f, 10.0f}, {-20.0f, -170.0f, 10.0f}},
        // At the poles roll folds into yaw: +90 pitch leaves yaw - roll, -90 leaves yaw + roll.
        {{90.0f, 30.0f, 10.0f}, {90.0f, 20.0f, 0.0f}},
        {{-90.0f, 30.0f, 10.0f}, {-90.0f, 40.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.degrees);
        const Quaternion q = Quaternion::fromEulerAngles(c.degrees);
        EXPECT_TRUE(near(q.toEulerAngles(), c.expected, 2e-2f));

        // The quaternion and the matrix conversions share one convention.
        Matrix3 m;
        m.fromEulerAngles(c.degrees);
        EXPECT_TRUE(sameRotation(m.toQuaternionChecked(), q));
        EXPECT_TRUE(near(m.toEulerAngles(), c.expected, 2e-2f));
    }
}

TEST(Quaternion, YawOfNinetyIsHalfTurnQuaternion)
{
    const Quaternion q = Quaternion::fromEulerAngles(0.0f, 90.0f, 0.0f);
    EXPECT_NEAR(q.w, std::cos(3.14159265f / 4), 1e-6f);
    EXPECT_NEAR(q.y, std::sin(3.14159265f / 4), 1e-6f);
    EXPECT_TRUE(near(q * Vector3::UNIT_Z, Vector3::UNIT_X));
}

TEST(Quaternion, InverseAndProduct)
{
    const Quaternion a = Quaternion::fromEulerAngles(10.0f, 20.0f, 30.0f);
    const Quaternion b = Quaternion::fromEulerAngles(-40.0f, 5.0f, 60.0f);
    const Vector3 v(0.3f, -1.0f, 2.0f);
    // In a·b the rotation b acts first.
    EXPECT_TRUE(near((a * b) * v, a * (b * v)));
    EXPECT_TRUE(sameRotation(a * a.inverse(), Quaternion::IDENTITY));
    EXPECT_EQ(Quaternion::ZERO.inverse(), Quaternion::IDENTITY);
    // The inverse of an unnormalised quaternion undoes its product.
    const Quaternion big = a * 3.0f;
    EXPECT_TRUE(sameRotation(big * big.inverse(), Quaternion::IDENTITY));
}

TEST(Quaternion, FromToRotation)
{
    struct Case
    {
        Vector3 from;
        Vector3 to;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, 3}, {1, 1, 0}},
        {{1, 0, 0}, {-2, 0, 0}},  // opposite: half turn about a perpendicular axis
        {{0, 1, 0}, {0, -1, 0}},
        {{1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        const Quaternion q = Quaternion::fromToRotation(c.from, c.to);
        EXPECT_TRUE(near(q * c.from.normalisedCopy(), c.to.normalisedCopy()));
    }
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::ZERO, Vector3::UNIT_X), Quaternion::IDENTITY);
    // Opposite directions turn half about from x (1, 0, 0), or from x (0, 1, 0) along x.
    EXPECT_EQ(Quaternion::fromToRotation(Vector3(0, 0, 1), Vector3(0, 0, -1)), Quaternion(0, 0, 1, 0));
    EXPECT_EQ(Quaternion::fromToRotation(Vector3(2, 0, 0), Vector3(-1, 0, 0)), Quaternion(0, 0, 0, 1));
    // Nearly parallel directions keep their small angle.
    const Quaternion small = Quaternion::fromToRotation(Vector3(1, 0, 0), Vector3(1, 1e-4f, 0));
    EXPECT_NEAR(2.0f * std::asin(small.z), 1e-4f, 1e-7f);
}

TEST(Quaternion, LookRotationAxes)
{
    const Quaternion q = Quaternion::lookRotation(Vector3(1, 0, 1), Vector3::UNIT_Y);
    EXPECT_TRUE(near(q * Vector3::UNIT_Z, Vector3(1, 0, 1).normalisedCopy()));
    EXPECT_TRUE(near(q * Vector3::UNIT_Y, Vector3::UNIT_Y));
}

TEST(Quaternion, SlerpEnds)
{
    const Quaternion a = Quaternion::fromEulerAngles(0.0f, 10.0f, 0.0f);
    const Quaternion b = Quaternion::fromEulerAngles(0.0f, 100.0f, 0.0f);
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, b, 1.5f, true), b));
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, b, -1.0f, true), a));
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, a, 0.3f, true), a));
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, b, 0.5f, true), Quaternion::fromEulerAngles(0.0f, 55.0f, 0.0f)));
    // The shortest path turns through the short arc even when b is given negated.
    EXPECT_TRUE(sameRotation(Quaternion::Slerp(a, -b, 0.5f, true), Quaternion::fromEulerAngles(0.0f, 55.0f, 0.0f)));
}
