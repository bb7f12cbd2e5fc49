#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/logic/csg/support/AllPairsNormals.h"
#include "tests/logic/csg/support/BrushMesh.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace CSGShapeTest
{
namespace
{
using QUADRON::CSGShape;
using V3 = ZEPH::Vector3;

class CSGShapeSurfacesTest : public ShapeFixture
{
protected:
    // A shape outside any scene whose brush is the given one, surfaces built.
    TestShape* builtFrom(std::shared_ptr<QUADRON::CSGBrush> brush)
    {
        TestShape* shape = newShape();
        shape->buildCustomBrush({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0});
        // The custom brush stands in for any brush; the test's replaces it.
        *shape->getBrush() = *brush;
        shape->buildSurfaces();
        return shape;
    }
};

// Faces of the given colour values, one triangle each, placed along x.
std::shared_ptr<QUADRON::CSGBrush> facesOfColours(const std::vector<std::int32_t>& colours)
{
    std::vector<V3> vertices;
    for (std::size_t i = 0; i < colours.size(); ++i)
    {
        const float x = static_cast<float>(i) * 2.0f;
        vertices.insert(vertices.end(), {V3(x, 0, 0), V3(x, 1, 0), V3(x + 1, 0, 0)});
    }
    auto brush = QUADRON::CSGBrush::create();
    brush->build(vertices, {}, colours, {}, {}, {});
    return brush;
}

TEST_F(CSGShapeSurfacesTest, OneSurfacePerMaterialAndTheCombinedOneLast)
{
    TestShape* shape = builtFrom(facesOfColours({5, 7, 5}));
    const auto& surfaces = shape->getSurfaces();
    ASSERT_EQ(surfaces.size(), 3u);
    EXPECT_EQ(surfaces[0].positions.size(), 6u);
    EXPECT_EQ(surfaces[0].materialIndex, 5);
    EXPECT_EQ(surfaces[1].positions.size(), 3u);
    EXPECT_EQ(surfaces[1].materialIndex, 7);
    const CSGShape::SurfaceData& combined = surfaces[2];
    EXPECT_EQ(combined.materialIndex, -1);
    ASSERT_EQ(combined.positions.size(), 9u);
    // Material 0 (faces 0 and 2), then material 1 (face 1).
    EXPECT_EQ(combined.positions[0], V3(0, 0, 0));
    EXPECT_EQ(combined.positions[3], V3(4, 0, 0));
    EXPECT_EQ(combined.positions[6], V3(2, 0, 0));
    // Not the client: positions only.
    for (const CSGShape::SurfaceData& surface : surfaces)
    {
        EXPECT_TRUE(surface.normals.empty());
        EXPECT_TRUE(surface.uvs.empty() && surface.uv2s.empty() && surface.lightmapUVs.empty() && surface.uv3s.empty());
    }
    EXPECT_TRUE(shape->getSides().empty());
}

TEST_F(CSGShapeSurfacesTest, FacesOfTheLastIndexLeadTheCombinedSurfaceAndInvalidOnesAreLeftOut)
{
    std::shared_ptr<QUADRON::CSGBrush> brush = facesOfColours({5, 7, 5, 7});
    brush->faces[2].colorIndex = 2;
    brush->faces[3].colorIndex = -1;
    const std::size_t logged = LogCapture::countContaining("Invalid face color index -1");
    TestShape* shape = builtFrom(brush);
    EXPECT_EQ(LogCapture::countContaining("Invalid face color index -1"), logged + 1);
    const CSGShape::SurfaceData& combined = shape->getSurfaces().back();
    ASSERT_EQ(combined.positions.size(), 9u);
    EXPECT_EQ(combined.positions[0], V3(4, 0, 0));
    EXPECT_EQ(combined.positions[3], V3(0, 0, 0));
    EXPECT_EQ(combined.positions[6], V3(2, 0, 0));
}

TEST_F(CSGShapeSurfacesTest, NormalsAreSharedBelowFortyDegreesOnly)
{
    // Two triangles on the shared edge from (0,0,0) to (1,0,0), the second turned about it.
    const auto pair = [](double degrees) {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        const V3 far(0.0f, static_cast<float>(std::sin(r)), static_cast<float>(-std::cos(r)));
        return std::vector<V3>{V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1), V3(0, 0, 0), far, V3(1, 0, 0)};
    };
    struct Case
    {
        double degrees;
        bool shared;
    };
    for (const Case& c : {Case{0.0, true}, Case{39.0, true}, Case{40.0, false}, Case{90.0, false}})
    {
        SCOPED_TRACE(c.degrees);
        const std::vector<V3> positions = pair(c.degrees);
        const std::vector<V3> normals = CSGShape::computeSmoothNormals(positions);
        // Entry 0 and entry 3 are the same corner of the two triangles.
        EXPECT_EQ(normals[0] == normals[3], c.shared);
        EXPECT_NEAR(normals[0].length(), 1.0f, 1e-6f);
        if (!c.shared)
        {
            EXPECT_EQ(normals[0], V3(0, 1, 0));
        }
        // The far corner of the first triangle is in no other triangle.
        EXPECT_EQ(normals[2], V3(0, 1, 0));
    }
}

TEST_F(CSGShapeSurfacesTest, TheGridGivesTheNormalsOfAllPairsBitForBit)
{
    std::shared_ptr<QUADRON::CSGBrush> sphere =
        CsgJudge::toBrush(CsgJudge::makeSphere({0.5, -2.0, 1000.0}, 3.0, 24, 12));
    std::vector<V3> positions;
    for (const QUADRON::CSGBrush::Face& face : sphere->faces)
        positions.insert(positions.end(), std::begin(face.vertices), std::end(face.vertices));
    // Shuffled triangles, points a hair apart and points that meet nothing.
    std::mt19937 random(7);
    for (std::size_t t = positions.size() / 3 - 1; t > 0; --t)
    {
        const std::size_t other = std::uniform_int_distribution<std::size_t>(0, t)(random);
        std::swap_ranges(positions.begin() + 3 * t, positions.begin() + 3 * t + 3, positions.begin() + 3 * other);
    }
    positions[4].x += 4e-6f;
    const float inf = std::numeric_limits<float>::infinity();
    positions.insert(positions.end(), {V3(inf, 0, 0), V3(0, 1, 0), V3(1, 0, 0), V3(std::nanf(""), 0, 0),
                                       V3(0, 1, 0), V3(1e30f, 0, 0)});
    const std::vector<V3> ours = CSGShape::computeSmoothNormals(positions);
    const std::vector<V3> reference = CsgJudge::smoothNormalsByAllPairs(positions);
    ASSERT_EQ(ours.size(), reference.size());
    // Bit for bit, but for a NaN's sign and payload, which follow the instructions the compiler picks.
    const auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_TRUE(same(ours[i].x, reference[i].x) && same(ours[i].y, reference[i].y) && same(ours[i].z, reference[i].z))
            << i << ": " << ours[i].x << " " << ours[i].y << " " << ours[i].z << " against " << reference[i].x << " "
            << reference[i].y << " " << reference[i].z;
}

// Copies of one corner a hair apart on every side of grid lines (at whole 1/1024ths, and far
// out where a step of the float is larger than the same-point distance): the grid must meet
// every copy the all-pairs comparison meets, and no other, whichever cell each falls in.
TEST_F(CSGShapeSurfacesTest, CornersAHairApartAcrossGridLinesMeetAsInAllPairs)
{
    const float offsets[] = {0.0f, 3e-6f, -3e-6f, 9.9e-6f, -9.9e-6f, 1.01e-5f, -1.01e-5f, 2e-5f};
    std::vector<V3> positions;
    for (const V3 corner : {V3(3.0f / 1024.0f, 0, 0), V3(-1.0f / 1024.0f, 5.0f / 1024.0f, 1.0f), V3(0, 0, 0),
                            V3(100.0f, -7.0f / 1024.0f, 2.0f)})
        for (std::size_t k = 0; k < std::size(offsets); ++k)
        {
            // A fan of slightly tilted triangles round the corner, each smoothing with the others.
            const std::size_t n = std::size(offsets);
            const V3 at = corner + V3(offsets[k], offsets[(k + 3) % n], offsets[(k + 5) % n]);
            const float turn = 0.3f * static_cast<float>(k);
            positions.insert(positions.end(),
                             {at, at + V3(std::cos(turn), 0.05f, std::sin(turn)),
                              at + V3(std::cos(turn + 0.3f), 0.05f, std::sin(turn + 0.3f))});
        }
    const std::vector<V3> ours = CSGShape::computeSmoothNormals(positions);
    const std::vector<V3> reference = CsgJudge::smoothNormalsByAllPairs(positions);
    ASSERT_EQ(ours.size(), reference.size());
    EXPECT_EQ(std::memcmp(ours.data(), reference.data(), ours.size() * sizeof(V3)), 0);
    // The fans do smooth: the first corner's normal is not its own face's.
    std::vector<V3> own(positions.begin(), positions.begin() + 3);
    EXPECT_NE(CSGShape::computeSmoothNormals(own)[0], ours[0]);
}

TEST_F(CSGShapeSurfacesTest, FacesTakeTheClosestSideAndItsScaledCoordinates)
{
    auto brush = QUADRON::CSGBrush::create();
    // Normal exactly between +x and +y: the lower side wins.
    brush->build({V3(1, 0, 0), V3(1, 0, 1), V3(0, 1, 0)}, {}, {0}, {}, {}, {});
    CSGShape::SideMap sides;
    const ZEPH::Box bounds(V3(0, 0, 0), V3(1, 1, 1));
    CSGShape::recalculateSideArray(brush.get(), V3(2, 3, 4), bounds, false, sides, true, false);
    EXPECT_EQ(brush->faces[0].side, 0);
    ASSERT_EQ(sides.size(), 1u);
    EXPECT_EQ(sides[0].positions.size(), 3u);
    // The first set stays (1, 1); the second is scaled by (size z, size y).
    EXPECT_EQ(brush->faces[0].uvs[1], ZEPH::Vector2(1, 1));
    EXPECT_EQ(brush->faces[0].uv2s[1], ZEPH::Vector2(4, 3));

    // A part operation's coordinates: from the corner of the side, and the distances to it.
    auto top = QUADRON::CSGBrush::create();
    top->build({V3(0, 1, 0), V3(1, 1, 1), V3(0, 1, 1)}, {}, {0}, {}, {}, {});
    CSGShape::recalculateSideArray(top.get(), V3(2, 3, 4), ZEPH::Box(V3(0, 0, 0), V3(2, 1, 4)), true, sides, true,
                                   true);
    EXPECT_EQ(top->faces[0].side, 4);
    // Side 4's corner is (2, 1, 0): (0, 1, 0) lies 0 along z and 2 along x away.
    EXPECT_EQ(top->faces[0].uvs[0], ZEPH::Vector2(1.0f, 0.0f));
    EXPECT_EQ(top->faces[0].uv2s[0], ZEPH::Vector2(4.0f, 0.0f));
    const std::size_t logged = LogCapture::countContaining("empty brush!!!!!!!!");
    CSGShape::recalculateSideArray(nullptr, V3(1, 1, 1), bounds, false, sides, true, false);
    EXPECT_EQ(LogCapture::countContaining("empty brush!!!!!!!!"), logged + 1);
    EXPECT_EQ(sides.size(), 1u);
}

TEST_F(CSGShapeSurfacesTest, TheClientBuildsNormalsSidesAndItsOwnCopyOfASharedBrush)
{
    clientWorld();
    TestShape* shape = newShape();
    shape->setScale(V3(2, 3, 4));
    shape->nextBrush = boxBrush(V3(-0.5f, -0.5f, -0.5f), V3(0.5f, 0.5f, 0.5f));
    const QUADRON::CSGBrush before = *shape->nextBrush;
    shape->setParent(scene->getRoot());
    // The kind keeps its brush for other shapes: the build wrote a copy.
    EXPECT_NE(shape->getBrush(), shape->nextBrush);
    ASSERT_EQ(shape->nextBrush->faces.size(), before.faces.size());
    for (std::size_t i = 0; i < before.faces.size(); ++i)
        EXPECT_EQ(std::memcmp(shape->nextBrush->faces[i].uv2s, before.faces[i].uv2s, sizeof(before.faces[i].uv2s)), 0);
    // The first face looks along -z: side 2, scaled by (size x, size y).
    EXPECT_EQ(shape->getBrush()->faces[0].side, 2);
    EXPECT_EQ(shape->getBrush()->faces[0].uv2s[0], ZEPH::Vector2(2, 3));
    EXPECT_EQ(shape->getSides().size(), 6u);
    const CSGShape::SurfaceData& combined = shape->getSurfaces().back();
    ASSERT_EQ(combined.normals.size(), 36u);
    ASSERT_EQ(combined.uv2s.size(), 36u);
    // A box's corners meet at right angles: every normal is its face's.
    EXPECT_EQ(combined.normals[0], V3(-0.0f, -0.0f, -1.0f));
    // Building again from the shape's own brush changes nothing.
    const std::vector<ZEPH::Vector2> uv2s = combined.uv2s;
    shape->buildSurfaces();
    EXPECT_EQ(shape->getSurfaces().back().uv2s, uv2s);
}

TEST_F(CSGShapeSurfacesTest, TextureIndicesComeFromTheTable)
{
    CSGShape::materialTextureTable()["part_suliao.tga"] = 3;
    TestShape* shape = newShape();
    EXPECT_EQ(shape->getMaterialTextureIndex(), 3);
    const std::size_t logged = LogCapture::countContaining("not found missing.png");
    EXPECT_EQ(CSGShape::getMaterialMapping("missing.png"), -1);
    EXPECT_EQ(LogCapture::countContaining("not found missing.png"), logged + 1);
    CSGShape::materialTextureTable().clear();
}
}
}
