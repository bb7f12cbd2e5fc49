/*
 * Checks how the triangle store turns a polygon into a fan and when it refuses one. The first test
 * compares the vertices of a four-point fan one by one; the second tries the limits of 3 to 30
 * points a polygon and 30 triangles a store.
 */
#include "engine/guiimage/IrregularTriangleStore.h"
#include "tests/engine/guiimage/PolygonPoints.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

namespace ZEPH
{

TEST(IrregularTriangleStore, AFanHasOneTriangleAPointAroundTheCentre)
{
    IrregularTriangleStore store;
    // The halves show rounding away from zero: 10.5 becomes 11 and -10.5 becomes -11, while 10.4
    // becomes 10.
    const IrregularTriangleStore::Points square{Vector3(10.5f, 10.4f, 0.25f), Vector3(20, 10, 0), Vector3(20, 20, 0),
                                                Vector3(-10.5f, 20, 0)};
    ASSERT_TRUE(store.addTriangleFan(Vector3(15, 15, 0.5f), Color(1, 0.5f, 0, 1), square));
    EXPECT_EQ(store.getTriangleCount(), 4);
    ASSERT_EQ(store.getVertexCount(), 12);
    const IrregularTriangleStore::Vertex* v = store.vertices();
    // (p0, p1, c), (p1, p2, c), (p2, p3, c), (p3, p0, c); x and y rounded, z kept.
    const float expected[12][3] = {{11, 10, 0.25f}, {20, 10, 0}, {15, 15, 0.5f}, {20, 10, 0}, {20, 20, 0}, {15, 15, 0.5f},
                                   {20, 20, 0},     {-11, 20, 0}, {15, 15, 0.5f}, {-11, 20, 0}, {11, 10, 0.25f}, {15, 15, 0.5f}};
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, expected[i][1]);
        EXPECT_EQ(v[i].z, expected[i][2]);
        // Red is in the lowest byte and alpha in the highest: 1, 0.5, 0, 1 become FF, 80, 00, FF
        // from the bottom up.
        EXPECT_EQ(v[i].colour, 0xFF0080FFu);
    }
}

TEST(IrregularTriangleStore, PolygonsOutsideThreeToThirtyPointsOrBeyondTheStoreAddNothing)
{
    LogCapture::install();
    IrregularTriangleStore store;
    // The message may already be in the log, so the checks below compare with the count at this
    // point.
    const std::size_t before = LogCapture::countContaining("triangle renderable num is full!");
    EXPECT_FALSE(store.addTriangleFan(Vector3(), Color(), polygon(2)));
    EXPECT_FALSE(store.addTriangleFan(Vector3(), Color(), polygon(31)));
    EXPECT_TRUE(store.addTriangleFan(Vector3(), Color(), polygon(30)));
    EXPECT_EQ(LogCapture::countContaining("triangle renderable num is full!"), before);
    EXPECT_FALSE(store.addTriangleFan(Vector3(), Color(), polygon(3)));
    store.clear();
    EXPECT_TRUE(store.addTriangleFan(Vector3(), Color(), polygon(28)));
    // 28 and 3 would make 31 triangles, so the fan is refused whole and no part of it is added.
    EXPECT_FALSE(store.addTriangleFan(Vector3(), Color(), polygon(3)));
    EXPECT_EQ(store.getTriangleCount(), 28);
    EXPECT_EQ(LogCapture::countContaining("triangle renderable num is full!"), before + 2);
}
}
