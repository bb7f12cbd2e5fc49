/*
 * Checks Matrix4 as a row-vector matrix: translation sits in elements 12 to 14, and the left
 * factor of a product acts first. The early tests push known points through view, projection and
 * composed transforms. The later ones pin down the tolerance of equals and compare multiply with a
 * plain scalar product, bit by bit. Degenerate input must yield zeros or a refusal, not NaNs or a
 * half-written matrix.
 */
#include "engine/math/Matrix4.h"

#include "tests/engine/math/MathTestUtil.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace ZEPH;
using MathTest::near;

TEST(Matrix4, LookAtMapsEyeToOriginAndTargetDownNegativeZ)
{
    Matrix4 view;
    view.makeLookAt({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, -7.0f}, Vector3::UNIT_Y);
    EXPECT_TRUE(near(view.transformAffine({1.0f, 2.0f, 3.0f}), Vector3::ZERO));
    // The target lies 10 units ahead of the eye, so it lands at z = -10.
    EXPECT_TRUE(near(view.transformAffine({1.0f, 2.0f, -7.0f}), {0.0f, 0.0f, -10.0f}));
    // A point one unit along +X from the eye stays at +X, which fixes the direction of the side
    // axis.
    EXPECT_TRUE(near(view.transformAffine({2.0f, 2.0f, 3.0f}), {1.0f, 0.0f, 0.0f}));

    // Degenerate inputs give zero axes without NaNs.
    Matrix4 parallel;
    // The view direction is parallel to up, so their cross product is zero and the side axis has
    // no direction to normalise.
    parallel.makeLookAt(Vector3::ZERO, {0.0f, 5.0f, 0.0f}, Vector3::UNIT_Y);
    EXPECT_EQ(parallel.m[0], 0.0f);
    EXPECT_EQ(parallel.m[1], 0.0f);
    for (float e : parallel.m)
        EXPECT_FALSE(std::isnan(e));
    Matrix4 coincident;
    // With eye and target equal there is no view direction. The view axes are stored in columns,
    // so the zero forward axis shows in elements 2, 6 and 10.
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
    // Element 11 makes w = -z, and the zero in element 15 keeps any constant out of it, so
    // transformPoint divides by the distance ahead of the eye.
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_EQ(p.m[15], 0.0f);

    Matrix4 o;
    ASSERT_TRUE(o.makeOrtho(20.0f, 10.0f, 1.0f, 11.0f));
    // The volume is 20 wide and 10 high, so its corner at (10, 5) on the near plane maps to (1, 1,
    // 0).
    EXPECT_TRUE(near(o.transformAffine({10.0f, 5.0f, -1.0f}), {1.0f, 1.0f, 0.0f}));
    EXPECT_NEAR(o.transformAffine({0.0f, 0.0f, -11.0f}).z, 1.0f, 1e-6f);

    // Degenerate projections are refused and leave the matrix as it was.
    Matrix4 kept = Matrix4::INVALID;
    // Zero field of view, equal near and far distances, and zero width would each divide by zero.
    // Starting from INVALID makes any partial write visible in the last comparison.
    EXPECT_FALSE(kept.makePerspectiveFov(0.0f, 1.0f, 1.0f, 10.0f));
    EXPECT_FALSE(kept.makePerspectiveFov(1.0f, 1.0f, 5.0f, 5.0f));
    EXPECT_FALSE(kept.makeOrtho(0.0f, 1.0f, 1.0f, 10.0f));
    EXPECT_EQ(kept, Matrix4::INVALID);
}

TEST(Matrix4, RotationsActBeforeTheMatrix)
{
    Matrix4 m;
    m.makeTranslation({5.0f, 0.0f, 0.0f});
    // rotateY puts the rotation in front of what the matrix already holds. Added behind it, the
    // same turn would carry (6, 0, 0) to (0, 0, -6).
    m.rotateY(3.14159265f / 2);
    // The rotation turns +X to -Z (row-vector table), then the translation moves it.
    EXPECT_TRUE(near(m.transformAffine(Vector3::UNIT_X), {5.0f, 0.0f, -1.0f}));

    Matrix4 ypr;
    ypr.makeRotationYawPitchRoll(0.3f, 0.5f, 0.7f);
    // The rotate calls multiply into the existing matrix, so this comparison relies on a
    // default-constructed Matrix4 being the identity.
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
    // The angle is in radians here, whereas Matrix3::fromAxisAngle takes degrees.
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
    // inverse works in place and reports failure, leaving a singular matrix unchanged; inverted
    // returns a copy.
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(singular, Matrix4::ZERO);

    Matrix4 close = Matrix4::IDENTITY;
    // Near zero the tolerance is absolute: 0.00005 passes and 0.001 does not.
    close.m[12] = 0.00005f;
    EXPECT_TRUE(close.equals(Matrix4::IDENTITY));
    close.m[12] = 0.001f;
    EXPECT_FALSE(close.equals(Matrix4::IDENTITY));
    Matrix4 large = Matrix4::IDENTITY;
    large.m[13] = 100000.0f;
    Matrix4 larger = large;
    // For large elements the tolerance grows with the magnitude: the difference of 5 is below
    // 100000 * 0.0001 = 10.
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
    // The bound is about 0.0001 near zero and a ten-thousandth of the magnitude for large values,
    // so 100000 accepts a difference of 5 and rejects 20. Equal infinities need a test of their
    // own, because inf - inf is NaN. Infinity against the largest finite float must fail, although
    // a tolerance taken from the larger magnitude would itself be infinite.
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
            // The other fifteen elements agree, so the verdict rests on the one at i. Trying each
            // position catches a comparison that skips or mixes up elements.
            Matrix4 a = Matrix4::IDENTITY;
            Matrix4 b = Matrix4::IDENTITY;
            a.m[i] = c.a;
            b.m[i] = c.b;
            EXPECT_EQ(a.equals(b), c.equal);
            // Swapping the operands must not change the answer.
            EXPECT_EQ(b.equals(a), c.equal);
        }
}

TEST(Matrix4, PreMultiplyAndConcatenate)
{
    Matrix4 a, b;
    a.makeTranslation({1.0f, 0.0f, 0.0f});
    b.makeScale({2.0f, 2.0f, 2.0f});
    Matrix4 pre = a;
    // This gives b * a, so the scale acts first and leaves the origin alone before the translation
    // moves it to 1.
    pre.preMultiply(b);
    Matrix4 post = a;
    // This gives a * b, so the origin moves to 1 first and is then scaled to 2.
    post.concatenate(b);
    EXPECT_TRUE(near(pre.transformAffine(Vector3::ZERO), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near(post.transformAffine(Vector3::ZERO), {2.0f, 0.0f, 0.0f}));
}

namespace
{
// The product as sums of the elements, each added in the order the vector form adds them.
Matrix4 scalarProduct(const Matrix4& a, const Matrix4& b)
{
    Matrix4 product;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            // The sum starts from the first product, not from 0.0f: adding -0.0f to 0.0f gives
            // 0.0f, which would lose the sign of an all-negative-zero sum and differ in its bits.
            float sum = a.m[row * 4] * b.m[col];
            for (int k = 1; k < 4; ++k)
                sum = sum + a.m[row * 4 + k] * b.m[k * 4 + col];
            product.m[row * 4 + col] = sum;
        }
    return product;
}
}

// The vector product must not change a single result bit anywhere the engine multiplies: tested
// over ordinary, huge, tiny, denormal, zero, infinite and NaN elements. Which NaN comes out is
// the hardware's choice of operand, so NaNs only have to be NaNs.
TEST(Matrix4, ProductGivesTheScalarSumsBitForBit)
{
    // The last two values are ordinary floats whose squares are not: 1e-20 squared falls into the
    // denormal range and 3e19 squared overflows to infinity.
    const float specials[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min() * 0.75f,
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              1e-20f,
                              3e19f};
    // The fixed seed repeats the same matrices on each run of a build, so a reported index can be
    // looked at again.
    std::mt19937 random(20270101u);
    std::uniform_real_distribution<float> ordinary(-100.0f, 100.0f);
    // The range reaches both ends of float: 100 * 2^-140 is denormal and 100 * 2^127 overflows to
    // infinity.
    std::uniform_int_distribution<int> exponent(-140, 127);
    std::uniform_int_distribution<std::size_t> special(0, std::size(specials) - 1);
    std::uniform_int_distribution<int> kind(0, 9);
    // Mostly ordinary and wide-ranged values, with specials and raw bit patterns among them.
    const auto element = [&]() -> float {
        // Of the ten equally likely kinds, one picks a special, one a raw bit pattern, two a
        // wide-ranged value and six an ordinary one.
        switch (kind(random))
        {
        case 0:
            return specials[special(random)];
        case 1:
            // The generator's result type may be wider than 32 bits, and bit_cast needs both sizes
            // to be equal, hence the conversion first.
            return std::bit_cast<float>(std::uint32_t(random()));
        case 2:
        case 3:
            return std::ldexp(ordinary(random), exponent(random));
        default:
            return ordinary(random);
        }
    };
    std::vector<Matrix4> matrices = {Matrix4::IDENTITY, Matrix4::ZERO, Matrix4::INVALID};
    for (int i = 0; i < 2000; ++i)
    {
        Matrix4 m;
        for (float& e : m.m)
            e = element();
        matrices.push_back(m);
    }
    int mismatches = 0;
    // Each matrix but the last is multiplied by its successor, by a scattered partner and by
    // itself. Stopping one short keeps i + 1 in range. With 2003 matrices, i = 1 gets the partner
    // 7919 % 2003 = 1910.
    for (std::size_t i = 0; i + 1 < matrices.size(); ++i)
        for (const std::size_t j : {i + 1, (i * 7919) % matrices.size(), i})
        {
            const Matrix4& a = matrices[i];
            const Matrix4& b = matrices[j];
            const Matrix4 expected = scalarProduct(a, b);
            const Matrix4 product = Matrix4::multiply(a, b);
            for (int e = 0; e < 16; ++e)
            {
                // Comparing bits tells 0.0f from -0.0f, which == would call equal.
                const bool same = std::isnan(expected.m[e])
                                      ? std::isnan(product.m[e])
                                      : std::bit_cast<std::uint32_t>(expected.m[e]) ==
                                            std::bit_cast<std::uint32_t>(product.m[e]);
                // The count rises for every mismatch, but only the first five are printed, so a
                // broken product does not flood the log.
                if (!same && ++mismatches <= 5)
                    ADD_FAILURE() << "matrices " << i << " x " << j << ", element " << e << ": "
                                  << product.m[e] << " instead of " << expected.m[e];
            }
        }
    EXPECT_EQ(mismatches, 0);
}
