#include "logic/csg/CSGBrushOperation.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/csg/support/BrushMesh.h"
#include "tests/logic/csg/support/SolidMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using QUADRON::CSGBrush;
using QUADRON::CSGBrushOperation;
using ZEPH::Vector3;

namespace
{
constexpr float kOperationTestSnap = 0.001f;

std::shared_ptr<CSGBrush> cubeBrush(float low, float high, int colour = 0)
{
    return CsgJudge::toBrush(CsgJudge::makeBox({low, low, low}, {high, high, high}), colour);
}

// One face of colour 0 per three corners.
std::shared_ptr<CSGBrush> facesBrush(const std::vector<Vector3>& corners)
{
    auto made = CSGBrush::create();
    made->build(corners, std::vector<ZEPH::Vector2>(corners.size()), std::vector<std::int32_t>(corners.size() / 3, 0),
                {}, {}, {});
    return made;
}

std::shared_ptr<CSGBrush> mergeCubes(std::uint8_t operation, const std::shared_ptr<CSGBrush>& a,
                                const std::shared_ptr<CSGBrush>& b)
{
    auto result = CSGBrush::create();
    CSGBrushOperation().mergeBrushes(operation, a, b, result, kOperationTestSnap, Vector3(1, 1, 1));
    return result;
}

Vector3 centreOf(const CSGBrush::Face& face)
{
    return (face.vertices[0] + face.vertices[1] + face.vertices[2]) / 3.0f;
}

Vector3 frontOf(const CSGBrush::Face& face)
{
    return (face.vertices[2] - face.vertices[0]).cross(face.vertices[1] - face.vertices[0]).normalisedCopy();
}

bool strictlyInside(const Vector3& p, float low, float high)
{
    const float e = 1e-4f;
    return p.x > low + e && p.x < high - e && p.y > low + e && p.y < high - e && p.z > low + e && p.z < high - e;
}

bool onCubeSurface(const Vector3& p, float low, float high)
{
    const float e = 1e-4f;
    const bool within = p.x > low - e && p.x < high + e && p.y > low - e && p.y < high + e && p.z > low - e &&
                        p.z < high + e;
    return within && !strictlyInside(p, low, high);
}
}

TEST(CSGBrushOperation, DisjointOperandsTakeTheShortcutOrVanish)
{
    const auto a = cubeBrush(0, 1);
    const auto b = cubeBrush(10, 11);
    const auto united = mergeCubes(QUADRON::Union, a, b);
    ASSERT_EQ(united->faces.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i)
        EXPECT_EQ(united->faces[i].vertices[0], (i < 12 ? a : b)->faces[i % 12].vertices[0]) << i;

    EXPECT_TRUE(mergeCubes(QUADRON::Intersection, a, b)->faces.empty());
    const auto difference = mergeCubes(QUADRON::Subtraction, a, b);
    ASSERT_EQ(difference->faces.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(difference->faces[i].vertices[k], a->faces[i].vertices[k]);

    // An operand without faces has an empty box, which meets nothing.
    const auto alone = mergeCubes(QUADRON::Union, a, CSGBrush::create());
    EXPECT_EQ(alone->faces.size(), 12u);
    EXPECT_TRUE(mergeCubes(3, a, cubeBrush(0.5f, 1.5f))->faces.empty());
}

TEST(CSGBrushOperation, UnionKeepsWhatLiesOutsideTheOtherOperandInOperandOrder)
{
    const auto united = mergeCubes(QUADRON::Union, cubeBrush(0, 2), cubeBrush(1, 3));
    ASSERT_FALSE(united->faces.empty());
    bool reachedB = false;
    for (const CSGBrush::Face& face : united->faces)
    {
        const Vector3 c = centreOf(face);
        EXPECT_FALSE(strictlyInside(c, 0, 2) || strictlyInside(c, 1, 3));
        const bool ofA = onCubeSurface(c, 0, 2) && !onCubeSurface(c, 1, 3);
        const bool ofB = onCubeSurface(c, 1, 3) && !onCubeSurface(c, 0, 2);
        reachedB = reachedB || ofB;
        EXPECT_FALSE(reachedB && ofA) << "a face of A after the faces of B";
    }
    EXPECT_TRUE(reachedB);
}

TEST(CSGBrushOperation, SubtractionTurnsTheKeptFacesOfB)
{
    const auto difference = mergeCubes(QUADRON::Subtraction, cubeBrush(0, 2), cubeBrush(1, 3));
    int turned = 0;
    for (const CSGBrush::Face& face : difference->faces)
    {
        const Vector3 c = centreOf(face);
        if (!onCubeSurface(c, 1, 3) || onCubeSurface(c, 0, 2))
            continue;
        // B's face x = 1 faced -x; what is kept of it bounds the difference towards +x... and
        // so on for y and z: it now faces into B.
        const Vector3 front = frontOf(face);
        EXPECT_GT(front.dot(Vector3(2, 2, 2) - c), 0.0f);
        ++turned;
    }
    EXPECT_GT(turned, 0);
}

TEST(CSGBrushOperation, DegenerateFaceOfAIsDropped)
{
    auto sliver = CSGBrush::create();
    ASSERT_TRUE(sliver->build({{1, 1, -1}, {1.0005f, 1, -1}, {1, 1, 3}}, {}, {}, {}, {}, {}));
    const auto cube = cubeBrush(0, 2);
    const auto united = mergeCubes(QUADRON::Union, sliver, cube);
    ASSERT_EQ(united->faces.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(united->faces[i].vertices[0], cube->faces[i].vertices[0]);
    EXPECT_TRUE(mergeCubes(QUADRON::Intersection, sliver, cube)->faces.empty());
    EXPECT_TRUE(mergeCubes(QUADRON::Subtraction, sliver, cube)->faces.empty());
}

TEST(CSGBrushOperation, FaceWithoutColourGetsOpaqueWhite)
{
    auto a = cubeBrush(0, 2);
    for (auto& face : a->faces)
        face.colorIndex = -1;
    a->colors.clear();
    const auto difference = mergeCubes(QUADRON::Subtraction, a, cubeBrush(1, 3, 0x11223344));
    ASSERT_FALSE(difference->faces.empty());
    EXPECT_EQ(difference->colors, (std::vector<std::int32_t>{std::int32_t(0xFFFFFFFFu), 0x11223344}));
    for (const CSGBrush::Face& face : difference->faces)
    {
        const bool ofA = onCubeSurface(centreOf(face), 0, 2);
        EXPECT_EQ(difference->colors[std::size_t(face.colorIndex)],
                  ofA ? std::int32_t(0xFFFFFFFFu) : 0x11223344);
    }
}

TEST(CSGBrushOperation, OverlapBoxEndingAtTheOriginStillClassifies)
{
    // With the snap growth the boxes overlap in [-0.501, 0]^3.
    const auto a = cubeBrush(-1, -0.001f);
    const auto b = cubeBrush(-0.5f, 1);
    const auto united = mergeCubes(QUADRON::Union, a, b);
    for (const CSGBrush::Face& face : united->faces)
    {
        const Vector3 c = centreOf(face);
        EXPECT_FALSE(strictlyInside(c, -1, -0.001f) || strictlyInside(c, -0.5f, 1)) << c.x << " " << c.y << " " << c.z;
    }
    EXPECT_FALSE(mergeCubes(QUADRON::Intersection, a, b)->faces.empty());
}

TEST(CSGBrushOperation, PoolSnapsCornersIntoSharedCells)
{
    CSGBrushOperation::FacePool pool(0.001f);
    EXPECT_EQ(CSGBrushOperation::FacePool::SnapKeyHash()({1, 2, 3}), 193378155u);
    EXPECT_EQ(pool.snapCell(0.0f), 0);
    EXPECT_EQ(pool.snapCell(0.0014f), 1);
    EXPECT_EQ(pool.snapCell(-0.0004f), 0);
    EXPECT_EQ(pool.snapCell(1e30f), std::int64_t(1) << 62);
    EXPECT_EQ(CSGBrushOperation::FacePool(std::ldexp(1.0f, -20)).snapCell(4096.0f), std::int64_t(1) << 32);
    EXPECT_EQ(CSGBrushOperation::FacePool(0.0f).snapCell(0.0f), 0);

    const ZEPH::Vector2 uvs[3];
    pool.addTriangle({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, uvs, 7, false, 7);
    pool.addTriangle({{0.0002f, 0, 0}, {0, 1, 0}, {0, 0, 1}}, uvs, 9, true, 7);
    // Two corners in one cell: the triangle is dropped, its new points stay.
    pool.addTriangle({{5, 5, 5}, {0, 1, 0}, {5.0001f, 5, 5}}, uvs, 11, true, 7);
    ASSERT_EQ(pool.getTriangles().size(), 2u);
    EXPECT_EQ(pool.getPoints().size(), 5u);
    EXPECT_EQ(pool.getTriangles()[1].points[0], 0);
    EXPECT_EQ(pool.getPoints()[0], Vector3(0, 0, 0));
    EXPECT_EQ(pool.getTriangles()[1].colorIndex, 1);
    EXPECT_EQ(pool.getColorMap().size(), 2u);
}

TEST(CSGBrushOperation, SnapBelowTheSmallestWorksAsTheSmallest)
{
    const auto a = cubeBrush(0, 2);
    const auto b = cubeBrush(1, 3);
    auto smallest = CSGBrush::create();
    CSGBrushOperation().mergeBrushes(QUADRON::Union, a, b, smallest, 1e-6f, Vector3(1, 1, 1));
    ASSERT_FALSE(smallest->faces.empty());
    for (float snap : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(snap);
        auto result = CSGBrush::create();
        CSGBrushOperation().mergeBrushes(QUADRON::Union, a, b, result, snap, Vector3(1, 1, 1));
        ASSERT_EQ(result->faces.size(), smallest->faces.size());
        for (std::size_t i = 0; i < result->faces.size(); ++i)
            EXPECT_EQ(result->faces[i].vertices[0], smallest->faces[i].vertices[0]);
    }
}

// B's second face lies in A's plane x = 0 and B's first crosses it: a cut then met two vertices
// a few float steps apart and went round between them for ever.
TEST(CSGBrushOperation, CutBetweenNearlyCoincidentVerticesEnds)
{
    const auto a = facesBrush({{0, 25.25f, 11.25f}, {0, 0, -1.25f}, {0, 0.5f, 0}});
    const auto b = facesBrush({{0, 28.25f, 0}, {0, 0, 1}, {2.5f, 6, 0}, {0, 0, 2.5f}, {0, 6, 0}, {0, 2, 2}});
    auto result = CSGBrush::create();
    CSGBrushOperation().mergeBrushes(QUADRON::Union, a, b, result, 0.0f, Vector3(1, 1, 1));
    EXPECT_FALSE(result->faces.empty());
}

// Two crossing triangles tens of units across, as a script's union of two parts with snap 0
// reaches the merge: the cuts split slivers a float step wide off their own pieces until the
// splitter's bounds, and the union came out with some 2,050 faces where its cuts make 8.
TEST(CSGBrushOperation, SnapZeroMergeOfFacesTensOfUnitsAcrossKeepsTheFacesItsCutsMake)
{
    const auto a = facesBrush({{25.75f, 18.25f, -0.25f}, {11, -27.75f, -21.75f}, {-25.5f, 27, -15.75f}});
    const auto b = facesBrush({{-13.25f, 26, -20.25f}, {21, -7, -11.5f}, {-13.25f, -7.75f, 24}});
    auto coarse = CSGBrush::create();
    CSGBrushOperation().mergeBrushes(QUADRON::Union, a, b, coarse, kOperationTestSnap, Vector3(1, 1, 1));
    auto result = CSGBrush::create();
    ASSERT_TRUE(CSGBrushOperation().mergeBrushes(QUADRON::Union, a, b, result, 0.0f, Vector3(1, 1, 1)));
    EXPECT_EQ(result->faces.size(), coarse->faces.size());
    EXPECT_EQ(result->faces.size(), 8u);
}

// At the smallest snap the cells of coordinates past 2,147 units overflowed 32 bits and all fell
// into the outermost cell, so the corners of such faces ran together and a union of two boxes
// there came out empty.
TEST(CSGBrushOperation, SnapZeroMergeFarFromTheOriginKeepsItsFaces)
{
    const auto a = cubeBrush(3000, 3002);
    const auto b = cubeBrush(3001, 3003);
    for (std::uint8_t operation : {QUADRON::Union, QUADRON::Intersection, QUADRON::Subtraction})
    {
        SCOPED_TRACE(int(operation));
        const auto coarse = mergeCubes(operation, a, b);
        auto result = CSGBrush::create();
        ASSERT_TRUE(CSGBrushOperation().mergeBrushes(operation, a, b, result, 0.0f, Vector3(1, 1, 1)));
        ASSERT_FALSE(coarse->faces.empty());
        EXPECT_EQ(result->faces.size(), coarse->faces.size());
    }
}

// A script's brush may pile its faces in one place: every ray of the inside test then tests
// every piece, a merge quadratic in its faces that neither the faces' nor the pairs' steps grow
// with. Those tests take from the budget too.
TEST(CSGBrushOperation, TrianglesPiledInOnePlaceAreChargedForEveryRayThatTestsThem)
{
    LogCapture::install();
    constexpr std::size_t copies = 600;
    std::vector<Vector3> corners;
    for (std::size_t i = 0; i < copies; ++i)
        corners.insert(corners.end(), {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}});
    const auto pile = CSGBrush::create();
    ASSERT_TRUE(pile->build(corners, std::vector<ZEPH::Vector2>(corners.size()), std::vector<std::int32_t>(copies, 0),
                            {}, {}, {}));
    const auto cube = cubeBrush(-1.0f, 1.0f);

    QUADRON::CSGMergeBudget unlimited(std::numeric_limits<std::uint64_t>::max());
    auto merged = CSGBrush::create();
    ASSERT_TRUE(CSGBrushOperation().mergeBrushes(QUADRON::Intersection, pile, cube, merged, kOperationTestSnap,
                                                 Vector3(1, 1, 1), unlimited));
    EXPECT_GT(unlimited.taken(), copies * copies);

    const std::uint64_t facesAndPairs = 256 * (copies + cube->faces.size()) + copies * cube->faces.size();
    QUADRON::CSGMergeBudget budget(2 * facesAndPairs);
    auto result = CSGBrush::create();
    EXPECT_FALSE(CSGBrushOperation().mergeBrushes(QUADRON::Intersection, pile, cube, result, kOperationTestSnap,
                                                  Vector3(1, 1, 1), budget));
    EXPECT_TRUE(budget.isExceeded());
    EXPECT_TRUE(result->faces.empty());
}

// A merge's native work is outside the script time bound: past its budget it stops, logged, at
// whichever of its stages runs out (the faces, the pairs, the cuts), and leaves the result alone.
TEST(CSGBrushOperation, AMergePastItsBudgetIsRefusedAndLeavesTheResult)
{
    LogCapture::install();
    const auto a = CsgJudge::toBrush(CsgJudge::makeSphere({0, 0, 0}, 1.0, 12, 9));
    const auto b = CsgJudge::toBrush(CsgJudge::makeSphere({0.5, 0.1, 0}, 1.0, 12, 9));
    QUADRON::CSGMergeBudget unlimited(std::numeric_limits<std::uint64_t>::max());
    auto merged = CSGBrush::create();
    ASSERT_TRUE(CSGBrushOperation().mergeBrushes(QUADRON::Union, a, b, merged, kOperationTestSnap, Vector3(1, 1, 1),
                                                 unlimited));
    const std::uint64_t needed = unlimited.taken();
    const std::uint64_t faceSteps = 256 * (a->faces.size() + b->faces.size());
    ASSERT_GT(needed, faceSteps + a->faces.size() * b->faces.size() / 2);

    struct Case
    {
        std::uint64_t limit;
        bool merges;
    };
    const Case cases[] = {{0, false}, {faceSteps, false}, {needed - 1, false}, {needed, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        QUADRON::CSGMergeBudget budget(c.limit);
        auto result = CSGBrush::create();
        result->colors = {7};
        const std::size_t logged = LogCapture::countContaining("CSG merge refused");
        EXPECT_EQ(CSGBrushOperation().mergeBrushes(QUADRON::Union, a, b, result, kOperationTestSnap, Vector3(1, 1, 1),
                                                   budget),
                  c.merges);
        EXPECT_EQ(budget.isExceeded(), !c.merges);
        EXPECT_LE(budget.taken(), c.limit);
        EXPECT_EQ(LogCapture::countContaining("CSG merge refused"), logged + (c.merges ? 0 : 1));
        EXPECT_EQ(result->faces.size(), c.merges ? merged->faces.size() : 0u);
        if (!c.merges)
        {
            EXPECT_EQ(result->colors, std::vector<std::int32_t>{7});
        }
    }
}
