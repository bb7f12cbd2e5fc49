/*
 * Checks a transform made of a 3x3 basis, which holds rotation and scale together, and an origin.
 * Random transforms test the algebra: composition, both inverses and the conversion to a 4x4
 * matrix. Fixed cases test building from position, Euler angles in degrees and scale, reading
 * those parts back, blending, and aiming at a target. Mirrored and singular bases have results of
 * their own, which the fixed cases pin.
 */
#include "engine/math/Transform.h"

#include "tests/engine/math/MathTestUtil.h"

#include <random>

using namespace ZEPH;
using MathTest::near;

namespace
{
// The test framework makes a new fixture for each test, so each one starts from the same seed
// whatever ran before it.
class TransformRandom : public ::testing::Test
{
protected:
    std::mt19937 engine{20261216};

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }
    // A braced list is evaluated left to right, so x, y and z are drawn in that order.
    Vector3 vector(float low, float high) { return {uniform(low, high), uniform(low, high), uniform(low, high)}; }
    Transform randomTransform()
    {
        // Scales stay between 0.2 and 3, so the basis can always be inverted and is never
        // mirrored.
        return Transform::build(vector(-50, 50), vector(-180, 180), vector(0.2f, 3.0f));
    }
};
}

TEST_F(TransformRandom, ComposeThenInvertGivesIdentity)
{
    for (int i = 0; i < 200; ++i)
    {
        SCOPED_TRACE(i);
        const Transform a = randomTransform();
        const Transform b = randomTransform();
        const Transform ab = a.xform(b);
        // affineInverse is needed because the basis carries scale, and even shear once a's uneven
        // scale acts on b's rotation.
        const Transform identity = ab.xform(ab.affineInverse());
        EXPECT_TRUE(near(identity.basis, Matrix3::IDENTITY, 1e-4f));
        // The origin gets a looser tolerance than the basis, as its coordinates start out as large
        // as 50 and rounding errors grow with them.
        EXPECT_TRUE(near(identity.origin, Vector3::ZERO, 1e-3f));
        // toLocalTransform undoes xform.
        const Transform local = a.toLocalTransform(ab);
        EXPECT_TRUE(near(local.basis, b.basis, 1e-3f));
        EXPECT_TRUE(near(local.origin, b.origin, 1e-3f));
    }
}

TEST_F(TransformRandom, ToMatrix4AgreesWithBasisTimesPointPlusOrigin)
{
    for (int i = 0; i < 200; ++i)
    {
        SCOPED_TRACE(i);
        const Transform t = randomTransform();
        const Vector3 p = vector(-10, 10);
        EXPECT_TRUE(near(t.toMatrix4().transformAffine(p), t.basis * p + t.origin, 1e-3f));
        EXPECT_TRUE(near(t.toMatrix4().transformPoint(p), t.xformPoint(p), 1e-3f));
    }
}

TEST_F(TransformRandom, RigidInverseMatchesAffineInverseOnlyWithoutScale)
{
    const Transform rigid = Transform::build(vector(-5, 5), vector(-90, 90), Vector3::ONE);
    EXPECT_TRUE(near(rigid.inverse().basis, rigid.affineInverse().basis, 1e-5f));
    EXPECT_TRUE(near(rigid.inverse().origin, rigid.affineInverse().origin, 1e-4f));

    // With scale 2 the true inverse basis must scale by 0.5. inverse() does not give that, so it
    // may be used only where the basis is a pure rotation.
    const Transform scaled = Transform::build(vector(-5, 5), vector(-90, 90), Vector3(2.0f));
    EXPECT_FALSE(near(scaled.inverse().basis, scaled.affineInverse().basis, 1e-2f));
}

TEST(Transform, BuildAndReadBack)
{
    const Transform t = Transform::build({1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    EXPECT_TRUE(near(t.getPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(t.getRotation(), {0, 90, 0}, 1e-3f));
    EXPECT_TRUE(near(t.getScale(), {2, 2, 2}));
    // The scale acts first, along the local axes: local +Z becomes world +X, doubled.
    EXPECT_TRUE(near(t.xformPoint(Vector3::UNIT_Z), {3, 2, 3}));

    // A negative z scale mirrors the basis. Which axis was mirrored cannot be read back, so all
    // three scales come out negative, and the rotation answers (-1, -1, -1) instead of the angles
    // given.
    const Transform mirrored = Transform::build(Vector3::ZERO, {10, 20, 30}, {1, 1, -1});
    EXPECT_TRUE(near(mirrored.getScale(), {-1, -1, -1}));
    EXPECT_TRUE(near(mirrored.getRotation(), {-1, -1, -1}));
}

TEST(Transform, SettersKeepTheOtherParts)
{
    Transform t = Transform::build({1, 2, 3}, {10, 20, 30}, {1, 2, 3});
    // Rotation and scale share the basis, so changing one has to take the other out and put it
    // back. The uneven scale would show axes that got mixed up.
    t.setRotation({0, 45, 0});
    EXPECT_TRUE(near(t.getScale(), {1, 2, 3}));
    EXPECT_TRUE(near(t.getRotation(), {0, 45, 0}, 1e-3f));
    t.setScale({4, 4, 4});
    EXPECT_TRUE(near(t.getScale(), {4, 4, 4}));
    EXPECT_TRUE(near(t.getRotation(), {0, 45, 0}, 1e-3f));
    t.setPosition({7, 8, 9});
    EXPECT_EQ(t.getPosition(), Vector3(7, 8, 9));
    const Transform rigid = Transform::build(Vector3::ZERO, {0, 45, 0}, Vector3::ONE);
    EXPECT_TRUE(MathTest::sameRotation(rigid.getQuaternion(), Quaternion::fromEulerAngles(0, 45, 0)));

    // A mirrored basis comes back with all three scales negative.
    Transform mirrored = Transform::build(Vector3::ZERO, Vector3::ZERO, {1, 1, -1});
    mirrored.setRotation({0, 30, 0});
    EXPECT_TRUE(near(mirrored.getScale(), {-1, -1, -1}));
}

TEST(Transform, SingularBasisInverseKeepsBasis)
{
    // The zero on the diagonal makes the determinant zero. The basis is then kept as it is, and
    // the origin becomes -(basis * origin) = (-1, 0, -3).
    const Transform flat(Matrix3(Vector3(1, 0, 1)), {1, 2, 3});
    const Transform inverse = flat.affineInverse();
    EXPECT_EQ(inverse.basis, flat.basis);
    EXPECT_TRUE(near(inverse.origin, {-1, 0, -3}));
}

TEST(Transform, InterpolateClampsOriginAndExtrapolatesScale)
{
    const Transform a = Transform::build({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    const Transform b = Transform::build({10, 0, 0}, {0, 90, 0}, {2, 2, 2});
    const Transform half = a.interpolate(b, 0.5f);
    EXPECT_TRUE(near(half.origin, {5, 0, 0}));
    EXPECT_TRUE(near(half.getRotation(), {0, 45, 0}, 1e-3f));
    EXPECT_TRUE(near(half.getScale(), {1.5f, 1.5f, 1.5f}));

    // Past the end, origin and rotation stop at b, but the scale goes on: 1 + 2 * (2 - 1) = 3.
    const Transform beyond = a.interpolate(b, 2.0f);
    EXPECT_TRUE(near(beyond.origin, {10, 0, 0}));
    EXPECT_TRUE(near(beyond.getScale(), {3, 3, 3}));
    EXPECT_TRUE(near(beyond.getRotation(), {0, 90, 0}, 1e-3f));
}

TEST(Transform, LookAt)
{
    Transform t;
    ASSERT_TRUE(t.setLookAt({0, 0, 5}, {0, 0, 0}, Vector3::UNIT_Y));
    EXPECT_EQ(t.origin, Vector3(0, 0, 5));
    // Its negative Z axis points at the target.
    EXPECT_TRUE(near(t.basis * Vector3::NEGATIVE_UNIT_Z, Vector3::NEGATIVE_UNIT_Z));
    EXPECT_TRUE(near(t.basis.getColumn(1), Vector3::UNIT_Y));

    // A failed setLookAt must leave the transform as it was. No orientation follows from an up
    // vector parallel to the view, a target equal to the eye, or a zero up vector.
    Transform kept = Transform::build({1, 2, 3}, {4, 5, 6}, {1, 1, 1});
    const Transform before = kept;
    EXPECT_FALSE(kept.setLookAt({0, 0, 0}, {0, 5, 0}, Vector3::UNIT_Y));
    EXPECT_FALSE(kept.setLookAt({1, 1, 1}, {1, 1, 1}, Vector3::UNIT_Y));
    EXPECT_FALSE(kept.setLookAt({0, 0, 0}, {0, 0, 1}, Vector3::ZERO));
    EXPECT_EQ(kept, before);
}
