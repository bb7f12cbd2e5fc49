/*
 * Checks how Matrix3 separates rotation from scale and converts between matrices, Euler angles in
 * degrees, quaternions and axis-angle form. Most cases build a rotation, multiply a diagonal scale
 * on its right so that the columns are scaled, and then expect the rotation or the scale back.
 * Inputs without a proper rotation, such as mirrored, singular or scaled matrices, pin down the
 * fallbacks. The comparisons come from MathTestUtil.h, with exact equality where a fallback must
 * return a constant or leave a value untouched.
 */
#include "engine/math/Matrix3.h"

#include "tests/engine/math/MathTestUtil.h"

using namespace ZEPH;
using MathTest::near;
using MathTest::sameRotation;

namespace
{
Matrix3 euler(float x, float y, float z)
{
    Matrix3 m;
    m.fromEulerAngles({x, y, z});
    return m;
}
}

TEST(Matrix3, EulerOfSpecialMatrices)
{
    // A pure rotation about X takes the exact-element branch.
    EXPECT_TRUE(near(euler(90.0f, 0.0f, 0.0f).toEulerAngles(), {90.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near(euler(30.0f, 0.0f, 0.0f).toEulerAngles(), {30.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near(euler(-90.0f, 0.0f, 0.0f).toEulerAngles(), {-90.0f, 0.0f, 0.0f}));
    // A scaled rotation gives its rotation's angles; the raw form reads the elements as they are.
    const Matrix3 scaled = euler(10.0f, 20.0f, 30.0f) * Matrix3(Vector3(2.0f, 3.0f, 4.0f));
    // The column lengths 2, 3 and 4 have to be divided out before the angles are read.
    EXPECT_TRUE(near(scaled.toEulerAngles(), {10.0f, 20.0f, 30.0f}, 1e-3f));
    EXPECT_TRUE(near(euler(10.0f, 20.0f, 30.0f).toEulerAnglesRaw(), {10.0f, 20.0f, 30.0f}, 1e-3f));
}

TEST(Matrix3, MirroredBasis)
{
    const Matrix3 mirrored(Vector3(1.0f, 1.0f, -1.0f));
    EXPECT_TRUE(near(mirrored.toEulerAngles(), {-1.0f, -1.0f, -1.0f}));
    // The column lengths are 1, 1, 1 and the determinant is -1. The sign goes to all three scales,
    // because the matrix alone cannot tell which axis was mirrored.
    EXPECT_TRUE(near(mirrored.getScale(), {-1.0f, -1.0f, -1.0f}));
    EXPECT_FALSE(mirrored.isRotation());
    // The checked conversion answers a matrix that is not a rotation with the identity.
    EXPECT_EQ(mirrored.toQuaternionChecked(), Quaternion::IDENTITY);

    // The rotation of a mirrored, scaled basis survives: mirror x R(yaw 30) x 2.
    const Matrix3 rotated = euler(0.0f, 30.0f, 0.0f) * Matrix3(Vector3(-2.0f, -2.0f, -2.0f));
    // The determinant is negative, so the scale reads as -2 on each axis, and dividing by it
    // leaves the plain yaw of 30.
    EXPECT_TRUE(sameRotation(rotated.getRotationQuaternion(), Quaternion::fromEulerAngles(0.0f, 30.0f, 0.0f)));

    // A singular basis counts as mirrored.
    EXPECT_TRUE(near(Matrix3(Vector3(2.0f, 0.0f, 1.0f)).getScale(), {-2.0f, 0.0f, -1.0f}));
}

TEST(Matrix3, QuaternionConversions)
{
    const Matrix3 doubled(Vector3(2.0f, 2.0f, 2.0f));
    // A uniform scale already fails the rotation check, while getRotationQuaternion takes the
    // scale out first and still finds the rotation.
    EXPECT_EQ(doubled.toQuaternionChecked(), Quaternion::IDENTITY);
    EXPECT_TRUE(sameRotation(doubled.getRotationQuaternion(), Quaternion::IDENTITY));

    const Matrix3 turned = euler(0.0f, 0.0f, 70.0f) * Matrix3(Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(turned.toQuaternionChecked(), Quaternion::IDENTITY);
    EXPECT_TRUE(sameRotation(turned.getRotationQuaternion(), Quaternion::fromEulerAngles(0.0f, 0.0f, 70.0f)));

    // Trace -1: the pivot is z.
    const Quaternion halfTurnZ = Matrix3(Vector3(-1.0f, -1.0f, 1.0f)).toQuaternionChecked();
    // Quaternion arguments run w, x, y, z, so this is a half turn about z.
    EXPECT_EQ(halfTurnZ, Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    // The other pivots.
    EXPECT_TRUE(sameRotation(Matrix3(Vector3(1.0f, -1.0f, -1.0f)).toQuaternionChecked(), Quaternion(0, 1, 0, 0)));
    EXPECT_TRUE(sameRotation(Matrix3(Vector3(-1.0f, 1.0f, -1.0f)).toQuaternionChecked(), Quaternion(0, 0, 1, 0)));
}

TEST(Matrix3, InvertAndAxisAngle)
{
    // The second row is twice the first, so the determinant is 0 and invert has to leave the
    // matrix alone.
    Matrix3 singular(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f, 0.0f, 1.0f, 1.0f);
    const Matrix3 before = singular;
    singular.invert();
    EXPECT_EQ(singular, before);

    // The determinant is 2 * (3 - 1) - 1 * (-1 - 0) = 5, so an inverse exists.
    const Matrix3 general(2.0f, 1.0f, 0.0f, -1.0f, 3.0f, 0.5f, 0.0f, 2.0f, 1.0f);
    EXPECT_TRUE(near(general * general.inverse(), Matrix3::IDENTITY));

    Matrix3 m;
    // An axis of length 2 is not normalised for the caller; the result is the identity.
    m.fromAxisAngle({0.0f, 0.0f, 2.0f}, 90.0f);
    EXPECT_EQ(m, Matrix3::IDENTITY);
    m.fromAxisAngle({0.0f, 0.0f, 1.0f}, 90.0f);
    // Matrix3 acts on column vectors, so the -sin term of a turn about z sits in row 0, column 1,
    // and X turns to Y.
    EXPECT_NEAR(m.m[0][1], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][0], 1.0f, 1e-6f);
    EXPECT_TRUE(near(m * Vector3::UNIT_X, Vector3::UNIT_Y));
}

TEST(Matrix3, OrthonormaliseKeepsFirstColumnDirection)
{
    // The first column only shrinks to length 1. Removing its part from (1, 3, 0) leaves (0, 3,
    // 0), and the third column is left with (0, 0, 5), so normalising gives the identity.
    Matrix3 m = Matrix3::fromColumns({2.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 5.0f});
    m.orthonormalise();
    EXPECT_TRUE(near(m, Matrix3::IDENTITY));
    EXPECT_TRUE(m.isRotation());
}

TEST(Matrix3, InterpolateBlendsRotationAndColumnScales)
{
    const Matrix3 a = euler(0.0f, 0.0f, 45.0f) * Matrix3(Vector3(1.0f, 2.0f, 1.0f));
    const Matrix3 b = euler(0.0f, 0.0f, 135.0f) * Matrix3(Vector3(3.0f, 2.0f, 1.0f));
    // A non-uniform scale comes back unchanged at either end.
    EXPECT_TRUE(near(a.interpolate(b, 0.0f), a));
    EXPECT_TRUE(near(a.interpolate(b, 1.0f), b));
    const Matrix3 half = a.interpolate(b, 0.5f);
    // Halfway between 45 and 135 degrees is 90, and the first column's scale is halfway between 1
    // and 3.
    EXPECT_TRUE(sameRotation(half.getRotationQuaternion(), Quaternion::fromEulerAngles(0.0f, 0.0f, 90.0f)));
    EXPECT_TRUE(near(half.getScale(), {2.0f, 2.0f, 1.0f}));
    // Rotation clamps, scales extrapolate.
    const Matrix3 beyond = a.interpolate(b, 2.0f);
    EXPECT_TRUE(sameRotation(beyond.getRotationQuaternion(), b.getRotationQuaternion()));
    // The first scale runs on past its end: 1 + 2 * (3 - 1) = 5. The other two are equal in both
    // matrices and stay put.
    EXPECT_TRUE(near(beyond.getScale(), {5.0f, 2.0f, 1.0f}));
}

TEST(Matrix3, SetRotationKeepsSignedScale)
{
    Matrix3 m = euler(10.0f, 0.0f, 0.0f) * Matrix3(Vector3(1.0f, 2.0f, 3.0f));
    m.setRotationQuaternion(Quaternion::fromEulerAngles(0.0f, 50.0f, 0.0f));
    // Replacing the rotation must put the old column scales back onto the new axes.
    EXPECT_TRUE(near(m.getScale(), {1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(near(m.toEulerAngles(), {0.0f, 50.0f, 0.0f}, 1e-3f));

    Matrix3 rows = euler(0.0f, 30.0f, 0.0f);
    Matrix3 out;
    Matrix3::rotateByQuaternion(out, Quaternion::fromEulerAngles(0.0f, 60.0f, 0.0f), rows);
    // Both turns are about y, so they add up to 30 + 60 = 90 in either order.
    EXPECT_TRUE(near(out, euler(0.0f, 90.0f, 0.0f)));
}
