/*
 * Checks the random generator, the sine table, slerp and the conversions from floating point to
 * int. Generator and table belong to the calling thread, so cases either seed first or start a new
 * thread to see a fresh state. Within a case the order of calls matters, as each draw moves the
 * sequence on.
 */
#include "engine/math/Math.h"

#include "tests/engine/math/MathTestUtil.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

using namespace ZEPH;

TEST(Math, SeededSequencesAreFixed)
{
    // The classic 15-bit C library sequence: seed 7 gives 61, 17422, 15215.
    EXPECT_FLOAT_EQ(Math::UnitRandom(7), 61.0f / 32767.0f);
    EXPECT_FLOAT_EQ(Math::UnitRandom(), 17422.0f / 32767.0f);
    // A seed of 0 does not reseed; it takes the next value, just like the call without an
    // argument.
    EXPECT_FLOAT_EQ(Math::UnitRandom(0), 15215.0f / 32767.0f);
    // Reseeding restarts the sequence.
    EXPECT_EQ(Math::UnitRandom(7), Math::UnitRandom(7));

    // Seed 7 draws 61 again, about 10.019 in this range. The next line continues with 17422: -4 +
    // 0.5317 x 8, about 0.253.
    EXPECT_FLOAT_EQ(Math::RangeRandom(10.0f, 20.0f, 7), 10.0f + 61.0f / 32767.0f * 10.0f);
    EXPECT_FLOAT_EQ(Math::RangeRandom(-4, 4, 0), -4.0f + 17422.0f / 32767.0f * 8.0f);
}

TEST(Math, RandomValuesStayInRange)
{
    // A fixed seed makes the loop draw the same values on each run.
    Math::UnitRandom(12345);
    for (int i = 0; i < 10000; ++i)
    {
        const float u = Math::UnitRandom();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        const float r = Math::RangeRandom(-3.0f, 5.0f);
        ASSERT_GE(r, -3.0f);
        ASSERT_LE(r, 5.0f);
    }
}

TEST(Math, EachThreadHasItsOwnGenerator)
{
    // An unseeded thread starts from seed 1 (41, 18467), whatever this thread did.
    Math::UnitRandom(99);
    float first = 0.0f, second = 0.0f;
    // The join must come before the results are read, since both variables are written by the
    // other thread.
    std::thread([&] {
        first = Math::UnitRandom();
        second = Math::UnitRandom();
    }).join();
    EXPECT_FLOAT_EQ(first, 41.0f / 32767.0f);
    EXPECT_FLOAT_EQ(second, 18467.0f / 32767.0f);
}

TEST(Math, SineTableIsPerThread)
{
    Math::BuildSinTable();
    const float* table = Math::SinTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], 0.0f);
    // A turn has 65536 steps, so a quarter is at 16384 and three quarters at 49152.
    EXPECT_EQ(table[16384], 1.0f);
    EXPECT_EQ(table[49152], -1.0f);
    // Building again keeps the existing table, so pointers already handed out stay good.
    Math::BuildSinTable();
    EXPECT_EQ(Math::SinTable(), table);

    // 12.5 lies just short of two full turns, so the lookup has to wrap.
    for (float x : {0.3f, 1.7f, 4.0f, 12.5f})
    {
        SCOPED_TRACE(x);
        EXPECT_NEAR(Math::FastSin(x), std::sin(x), 2e-4f);
        EXPECT_NEAR(Math::FastCos(x), std::cos(x), 2e-4f);
    }

    // Another thread has no table until it builds one; a lookup there builds it.
    const float* otherThreadTable = table;
    float lookedUp = 0.0f;
    std::thread([&] {
        otherThreadTable = Math::SinTable();
        lookedUp = Math::FastSin(1.0f);
    }).join();
    EXPECT_EQ(otherThreadTable, nullptr);
    EXPECT_NEAR(lookedUp, std::sin(1.0f), 2e-4f);

    Math::FreeSinTable();
    EXPECT_EQ(Math::SinTable(), nullptr);
}

TEST(Math, SlerpByValue)
{
    const Quaternion a = Quaternion::fromEulerAngles(0, 0, 0);
    const Quaternion b = Quaternion::fromEulerAngles(0, 80, 0);
    // Exact equality, with no tolerance: both calls must compute the same result.
    EXPECT_EQ(Math::Slerp(a, b, 0.25f, true), Quaternion::Slerp(a, b, 0.25f, true));
}

TEST(MathFloorToInt, FloorsOrTruncatesAndHoldsEveryValueInsideTheIntRange)
{
    // Values beyond the int range stop at its ends and NaN gives 0, where a plain cast would be
    // undefined. The columns part on negative fractions: -2147483647.5 floors to INT32_MIN but
    // truncates to -2147483647.
    const struct
    {
        double value;
        std::int32_t floored;
        std::int32_t truncated;
    } cases[] = {
        {1.5, 1, 1},
        {-1.5, -2, -1},
        {-0.0, 0, 0},
        {2147483646.5, 2147483646, 2147483646},
        {2147483647.0, INT32_MAX, INT32_MAX},
        {3.4e38, INT32_MAX, INT32_MAX},
        {std::numeric_limits<double>::infinity(), INT32_MAX, INT32_MAX},
        {-2147483647.5, INT32_MIN, -2147483647},
        {-2147483648.0, INT32_MIN, INT32_MIN},
        {-3.4e38, INT32_MIN, INT32_MIN},
        {-std::numeric_limits<double>::infinity(), INT32_MIN, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        // The edges of the range and of a whole number, where a cast and a floor part.
        {-0.5, -1, 0},
        {0.999999, 0, 0},
        {-1.0, -1, -1},
        {1e-300, 0, 0},
        {-1e-300, -1, 0},
        {2147483647.9, INT32_MAX, INT32_MAX},
        {2147483648.0, INT32_MAX, INT32_MAX},
        {-2147483648.5, INT32_MIN, INT32_MIN},
        {-2147483649.0, INT32_MIN, INT32_MIN},
        {-2147483647.0, -2147483647, -2147483647},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Math::FloorToInt(c.value), c.floored) << c.value;
        EXPECT_EQ(Math::TruncToInt(c.value), c.truncated) << c.value;
        // A float truncates as the double it widens to, the float just below -2^31 included.
        const float narrowed = static_cast<float>(c.value);
        // Narrowing can change the value, as 2147483646.5 becomes 2147483648, so the table's
        // column cannot serve as the expected result here.
        EXPECT_EQ(Math::TruncToInt(narrowed), Math::TruncToInt(static_cast<double>(narrowed))) << c.value;
    }
    // The nearest float below -2^31, where floats are 256 apart; the next line takes the largest
    // float below 2^31, which must convert exactly.
    EXPECT_EQ(Math::TruncToInt(-2147483904.0f), INT32_MIN);
    EXPECT_EQ(Math::TruncToInt(2147483520.0f), 2147483520);
}
