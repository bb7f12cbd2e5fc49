/*
 * Checks floatsEqual on types built from floats: a change to a single element must be seen from
 * either side, and the comparison must follow float rules, not bit patterns. The helper template
 * does the first part for a matrix and a transform.
 */
#include "engine/math/FloatsEqual.h"

#include "engine/math/Matrix4.h"
#include "engine/math/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
using ZEPH::floatsEqual;

// Each element of a value made of floats, changed alone, makes it unequal: the test reads every
// row of four, the last one too.
template <typename Floats>
void expectEveryElementCounts(const Floats& base)
{
    // Holds only for types made of floats and nothing else, since the loop treats each four-byte
    // step as an element.
    constexpr std::size_t Elements = sizeof(Floats) / sizeof(float);
    for (std::size_t i = 0; i < Elements; ++i)
    {
        SCOPED_TRACE(i);
        Floats changed = base;
        float element;
        // Copying bytes reaches an element without its member name and without breaking the
        // aliasing rules.
        std::memcpy(&element, reinterpret_cast<const char*>(&changed) + i * sizeof(float), sizeof element);
        element += 0.5f;
        std::memcpy(reinterpret_cast<char*>(&changed) + i * sizeof(float), &element, sizeof element);
        EXPECT_FALSE(floatsEqual(base, changed));
        EXPECT_FALSE(floatsEqual(changed, base));
    }
    EXPECT_TRUE(floatsEqual(base, Floats(base)));
}

TEST(FloatsEqual, EveryElementOfAMatrixAndATransformCounts)
{
    ZEPH::Matrix4 matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = 0.25f * float(i) - 1.0f;
    expectEveryElementCounts(matrix);
    const ZEPH::Transform transform = ZEPH::Transform::build({1, 2, 3}, {10, 20, 30}, {1, 2, 0.5f});
    expectEveryElementCounts(transform);
}

TEST(FloatsEqual, ComparesAsFloatsNotAsBits)
{
    ZEPH::Matrix4 zero = ZEPH::Matrix4::ZERO;
    ZEPH::Matrix4 negativeZero = zero;
    negativeZero.m[15] = -0.0f;
    EXPECT_TRUE(floatsEqual(zero, negativeZero));
    ZEPH::Matrix4 notANumber = zero;
    notANumber.m[7] = std::numeric_limits<float>::quiet_NaN();
    // The same object on both sides must still be unequal, so a shortcut on equal addresses would
    // fail here.
    EXPECT_FALSE(floatsEqual(notANumber, notANumber));
    EXPECT_EQ(floatsEqual(notANumber, notANumber), notANumber == notANumber);
}
}
