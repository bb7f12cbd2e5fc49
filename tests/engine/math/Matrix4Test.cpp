#include "engine/math/Matrix4.h"

#include "tests/engine/math/MathTestUtil.h"

#include <cmath>
#include <limits>

using namespace ZEPH;
using MathTest::near;

TEST(Matrix4, LookAtMapsEyeToOriginAndTargetDownNegativeZ)
{
    Matrix4 view;
    view.makeLookAt({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, -7.0f}, Vector3::UNIT_Y);
    EXPECT_TRUE(near(view.transformAffine({1.0f, 2.0f, 3.0f}), Vector3::ZERO));
    EXPECT_TRUE(near(view.transformAffine({1.0f, 2.0f, -7.0f}), {0.0f, 0.0f, -10.0f}));
    EXPECT_TRUE(near(view.transformAffine({2.0f, 2.0f, 3.0f}), {1.0f, 0.0f, 0.0f}));

    // Degenerate inputs give zero axes without NaNs.
    Matrix4 parallel;
    parallel.makeLookAt(Vector3::ZERO, {0.0f, 5.0f, 0.0f}, Vector3::UNIT_Y);
    EXPECT_EQ(parallel.m[0], 0.0f);
    EXPECT_EQ(parallel.m[1], 0.0f);
    for (float e : parallel.m)
        EXPECT_FALSE(std::isnan(e));
    Matrix4 coincident;
    coincident.makeLookAt(Vector3::ONE, Vector3::ONE, Vector3::UNIT_Y);
    EXPECT_EQ(coincident.m[2], 0.0f);
    EXPECT_EQ(coincident.m[6], 0.0f);
    EXPECT_EQ(coincident.m[10], 0.0f);
    for (float e : coincident.m)
        EXPECT_FALSE(std::isnan(e));
}

TEST(Matrix4, ProjectionsMapDepthToZeroOne)
{
    Matrix4 p;
    ASSERT_TRUE(p.makePerspectiveFov(1.0f, 1.5f, 1.0f, 100.0f));
    EXPECT_NEAR(p.transformPoint({0.0f, 0.0f, -1.0f}).z, 0.0f, 1e-6f);
    EXPECT_NEAR(p.transformPoint({0.0f, 0.0f, -100.0f}).z, 1.0f, 1e-5f);
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_EQ(p.m[15], 0.0f);

    Matrix4 o;
    ASSERT_TRUE(o.makeOrtho(20.0f, 10.0f, 1.0f, 11.0f));
    EXPECT_TRUE(near(o.transformAffine({10.0f, 5.0f, -1.0f}), {1.0f, 1.0f, 0.0f}));
    EXPECT_NEAR(o.transformAffine({0.0f, 0.0f, -11.0f}).z, 1.0f, 1e-6f);

    // Degenerate projections are refused and leave the matrix as it was.
    Matrix4 kept = Matrix4::INVALID;
    EXPECT_FALSE(kept.makePerspectiveFov(0.0f, 1.0f, 1.0f, 10.0f));
    EXPECT_FALSE(kept.makePerspectiveFov(1.0f, 1.0f, 5.0f, 5.0f));
    EXPECT_FALSE(kept.makeOrtho(0.0f, 1.0f, 1.0f, 10.0f));
    EXPECT_EQ(kept, Matrix4::INVALID);
}

TEST(Matrix4, RotationsActBeforeTheMatrix)
{
    Matrix4 m;
    m.makeTranslation({5.0f, 0.0f, 0.0f});
    m.rotateY(3.14159265f / 2);
    // The rotation turns +X to -Z (row-vector table), then the translation moves it.
    EXPECT_TRUE(near(m.transformAffine(Vector3::UNIT_X), {5.0f, 0.0f, -1.0f}));

    Matrix4 ypr;
    ypr.makeRotationYawPitchRoll(0.3f, 0.5f, 0.7f);
    Matrix4 composed;
    composed.rotateY(0.3f);
    Matrix4 rx, rz;
    rx.rotateX(0.5f);
    rz.rotateZ(0.7f);
    EXPECT_TRUE(ypr.equals(composed * rx * rz));

    // rotateAxis about a unit axis agrees with the elementary rotations.
    Matrix4 aboutZ;
    aboutZ.rotateAxis(Vector3::UNIT_Z, 0.7f);
    EXPECT_TRUE(aboutZ.equals(rz));
    Matrix4 q;
    q.fromQuaternion(Quaternion::fromAxisAngle(Vector3::UNIT_Z, 0.7f));
    EXPECT_TRUE(q.equals(rz));
}

TEST(Matrix4, InverseAndEquals)
{
    Matrix4 m;
    m.makeRotationYawPitchRoll(0.3f, -0.2f, 1.1f);
    m.setTranslation({3.0f, -4.0f, 5.0f});
    Matrix4 p;
    p.makePerspectiveFov(1.0f, 1.3f, 0.5f, 50.0f);
    const Matrix4 vp = m * p;
    EXPECT_TRUE((vp * vp.inverted()).equals(Matrix4::IDENTITY));

    Matrix4 singular = Matrix4::ZERO;
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(singular, Matrix4::ZERO);

    Matrix4 close = Matrix4::IDENTITY;
    close.m[12] = 0.00005f;
    EXPECT_TRUE(close.equals(Matrix4::IDENTITY));
    close.m[12] = 0.001f;
    EXPECT_FALSE(close.equals(Matrix4::IDENTITY));
    Matrix4 large = Matrix4::IDENTITY;
    large.m[13] = 100000.0f;
    Matrix4 larger = large;
    larger.m[13] = 100005.0f;
    EXPECT_TRUE(large.equals(larger));
}

TEST(Matrix4, EqualsJudgesEachElementInEveryPosition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float a;
        float b;
        bool equal;
    };
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {0.0f, -0.0f, true},
        {0.0f, 0.00009f, true},
        {0.0f, 0.00011f, false},
        {100000.0f, 100005.0f, true},
        {100000.0f, 100020.0f, false},
        {-100000.0f, -100005.0f, true},
        {-100000.0f, 100000.0f, false},
        {nan, nan, false},
        {nan, 1.0f, false},
        {inf, inf, true},
        {-inf, -inf, true},
        // The infinite difference is within a ten-thousandth of the infinite magnitudes.
        {inf, -inf, true},
        {inf, std::numeric_limits<float>::max(), false},
        {std::numeric_limits<float>::denorm_min(), 0.0f, true},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 16; ++i)
        {
            SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " at " << i);
            Matrix4 a = Matrix4::IDENTITY;
            Matrix4 b = Matrix4::IDENTITY;
            a.m[i] = c.a;
            b.m[i] = c.b;
            EXPECT_EQ(a.equals(b), c.equal);
            EXPECT_EQ(b.equals(a), c.equal);
        }
}

TEST(Matrix4, PreMultiplyAndConcatenate)
{
    Matrix4 a, b;
    a.makeTranslation({1.0f, 0.0f, 0.0f});
    b.makeScale({2.0f, 2.0f, 2.0f});
    Matrix4 pre = a;
    pre.preMultiply(b);
    Matrix4 post = a;
    post.concatenate(b);
    EXPECT_TRUE(near(pre.transformAffine(Vector3::ZERO), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near(post.transformAffine(Vector3::ZERO), {2.0f, 0.0f, 0.0f}));
}
