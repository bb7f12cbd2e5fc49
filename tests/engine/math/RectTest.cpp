/*
 * Checks rectangles given as two corners: their intersection, point containment and reduction to a
 * square.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZEPH;

TEST(Rect, Intersect)
{
    struct Case
    {
        const char* name;
        Rect a;
        Rect b;
        Rect expected;
    };
    // Rectangles that only touch keep their shared edge as a zero-width result, but an input that
    // is itself empty, or has a NaN corner, gives all zeros.
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {"touching edge", {0, 0, 10, 10}, {10, 2, 20, 8}, {10, 2, 10, 8}},
        {"apart", {0, 0, 10, 10}, {11, 0, 20, 10}, {0, 0, 0, 0}},
        {"zero width", {0, 0, 10, 10}, {5, 0, 5, 10}, {0, 0, 0, 0}},
        {"zero height", {0, 4, 10, 4}, {0, 0, 10, 10}, {0, 0, 0, 0}},
        {"not a number", {0, 0, NAN, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rect::intersect(c.a, c.b), c.expected);
    }
}

TEST(Rect, ContainsIsHalfOpen)
{
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(9.9f, 4.9f));
    EXPECT_FALSE(r.contains(10, 1));
    EXPECT_FALSE(r.contains(1, 5));
    EXPECT_FALSE(r.contains(-0.1f, 1));
}

TEST(Rect, MakeSquare)
{
    // The longer side shrinks about its centre: width 10 becomes 4 around x = 5, so 3 to 7.
    Rect wide(0, 0, 10, 4);
    wide.makeSquare();
    EXPECT_EQ(wide, Rect(3, 0, 7, 4));
    Rect tall(0, 0, 2, 6);
    tall.makeSquare();
    EXPECT_EQ(tall, Rect(0, 2, 2, 4));
    Rect square(1, 1, 3, 3);
    square.makeSquare();
    EXPECT_EQ(square, Rect(1, 1, 3, 3));
}
