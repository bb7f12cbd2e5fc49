#include "engine/math/Box.h"

#include "engine/math/Matrix4.h"
#include "tests/engine/math/MathTestUtil.h"

#include <string>
#include <vector>

using namespace ZEPH;
using MathTest::near;

namespace
{
const Vector3 EMPTY_MIN(3.402823e+38f);
const Vector3 EMPTY_MAX(1.175494e-38f);

void expectEmpty(const Box& box)
{
    EXPECT_FALSE(box.isValid);
    EXPECT_EQ(box.vMin, EMPTY_MIN);
    EXPECT_EQ(box.vMax, EMPTY_MAX);
}
}

TEST(Box, CopiesOfInvalidBoxesAreExactlyEmpty)
{
    expectEmpty(Box());
    Box stale;
    stale.vMin = Vector3(-3);
    stale.vMax = Vector3(4);
    expectEmpty(Box(stale));
    Box assigned(Vector3(0), Vector3(1));
    assigned = stale;
    expectEmpty(assigned);
}

// A record holding a box and a text: a vector of them growing moves each text to its new place
// (its buffer stays), which it does only while the box's copy cannot throw.
TEST(Box, AGrowingVectorOfRecordsHoldingABoxMovesTheirTexts)
{
    struct Record
    {
        std::string name;
        Box bounds;
    };
    std::vector<Record> records;
    records.push_back({std::string(100, 'a'), Box(Vector3(0), Vector3(1))});
    const char* const text = records.front().name.data();
    while (records.size() < 64)
        records.push_back({"b", Box()});
    EXPECT_EQ(records.front().name.data(), text);
    EXPECT_EQ(records.front().bounds, Box(Vector3(0), Vector3(1)));
}

TEST(Box, MergeDecidesByValidFlag)
{
    // Only negative points: the empty box's tiny positive maximum must not survive.
    Box fromPoints;
    fromPoints.mergePoint({-5, -6, -7});
    EXPECT_TRUE(fromPoints.isValid);
    EXPECT_EQ(fromPoints.vMin, Vector3(-5, -6, -7));
    EXPECT_EQ(fromPoints.vMax, Vector3(-5, -6, -7));
    fromPoints.mergePoint({-1, -9, -7});
    EXPECT_EQ(fromPoints.vMin, Vector3(-5, -9, -7));
    EXPECT_EQ(fromPoints.vMax, Vector3(-1, -6, -7));

    const Box negative(Vector3(-4), Vector3(-2));
    Box merged;
    merged.merge(negative);
    EXPECT_EQ(merged, negative);
    merged.merge(Box());
    EXPECT_EQ(merged, negative);
    merged.merge(Box(Vector3(-1), Vector3(3)));
    EXPECT_EQ(merged, Box(Vector3(-4), Vector3(3)));
}

TEST(Box, ContainsIsClosed)
{
    const Box box(Vector3(0), Vector3(2));
    EXPECT_TRUE(box.contains(box));
    EXPECT_TRUE(box.contains(Box(Vector3(1), Vector3(2))));
    EXPECT_FALSE(box.contains(Box(Vector3(1), Vector3(2.1f))));
    EXPECT_TRUE(box.contains(Vector3(2)));
}

TEST(Box, Transforms)
{
    Matrix4 anything;
    anything.makeRotationYawPitchRoll(0.2f, 0.4f, 0.6f);
    anything.setTranslation({5, 6, 7});
    expectEmpty(Box().transform(anything));

    Matrix4 quarter;
    quarter.rotateY(3.14159265f / 2);
    quarter.setTranslation({10, 0, 0});
    const Box turned = Box({0, 0, 0}, {1, 2, 3}).transform(quarter);
    EXPECT_TRUE(turned.isValid);
    EXPECT_TRUE(near(turned.vMin, {10, 0, -1}));
    EXPECT_TRUE(near(turned.vMax, {13, 2, 0}));

    // The same turn as a 3x4 affine matrix: rows of the basis, then the translation.
    const float affine[12] = {0, 0, 1, 0, 1, 0, -1, 0, 0, 10, 0, 0};
    const Box viaAffine = Box({0, 0, 0}, {1, 2, 3}).transformAffine(affine);
    EXPECT_TRUE(near(viaAffine.vMin, {10, 0, -1}));
    EXPECT_TRUE(near(viaAffine.vMax, {13, 2, 0}));
    expectEmpty(Box().transformAffine(affine));
}
