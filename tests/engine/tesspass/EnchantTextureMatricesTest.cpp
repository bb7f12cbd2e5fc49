#include "engine/math/Matrix4.h"
#include "engine/tesspass/EnchantTextureMatrices.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
TEST(EnchantTextureMatrices, TurnSlideAndScaleRepeatWithTheirPeriods)
{
    // Texture coordinates as row vectors through the matrix; the expected values are worked by
    // hand: turn by the angle, slide along x, scale by 1/8.
    struct Case
    {
        std::int32_t milliseconds;
        bool second;
        Vector3 point;
        float x, y;
    };
    const Case cases[] = {
        {1500, false, {1, 0, 0}, 0.45534845f, -0.09575555f},
        {4500, false, {1, 0, 0}, 0.45534845f, -0.09575555f},
        {0, false, {0, 1, 0}, 0.09575555f, 0.08034845f},
        {1000, true, {1, 0, 0}, -0.03080832f, 0.02170602f},
        {5873, true, {1, 0, 0}, -0.03080832f, 0.02170602f},
        {0, true, {0, 1, 0}, -0.02170602f, 0.12310097f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.milliseconds << (c.second ? " second" : " first"));
        Matrix4 first, second;
        makeEnchantTextureMatrices(c.milliseconds, first, second);
        const Vector3 moved = (c.second ? second : first).transformAffine(c.point);
        EXPECT_NEAR(moved.x, c.x, 1e-5f);
        EXPECT_NEAR(moved.y, c.y, 1e-5f);
    }
}
}
}
