/*
 * Builds brushes of the primitive kinds through Part objects and checks their face counts, corner
 * positions, winding, volume, colours and the shared mesh they leave in the batch renderer. Most
 * brushes come from build(), which calls a builder directly on a part outside the scene. The
 * renderer is a singleton created and destroyed around each test, and its meshes are looked up by
 * the kind's value minus one. Tests that expect such a mesh call clientWorld() before they build.
 * The volume check sends the brush through an OBJ file to a python3 process, so python3 must be on
 * the path.
 */
#include "engine/partbatch/PartBatchRenderer.h"
#include "logic/csg/BrushObjWriter.h"
#include "logic/csg/Part.h"
#include "tests/logic/csg/PrimitiveTestSupport.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

using QUADRON::CSGBrush;
using QUADRON::Part;
using QUADRON::Shapes;
using V2 = ZEPH::Vector2;
using V3 = ZEPH::Vector3;

namespace
{
// Floats in one vertex record of a batch mesh. ShapeVertexSize is in bytes, while
// getShapeVertexData hands out floats, so sizes and offsets into that data are multiples of this.
constexpr std::size_t kShapeFloats = ZEPH::PartBatchRenderer::ShapeVertexSize / sizeof(float);

class PrimitiveBrushesTest : public PrimitiveTest::PrimitiveFixture
{
protected:
    void SetUp() override
    {
        PrimitiveFixture::SetUp();
        ZEPH::PartBatchRenderer::create();
    }

    // Undoes SetUp in reverse: the renderer goes before the fixture it was created on top of.
    void TearDown() override
    {
        ZEPH::PartBatchRenderer::destroy();
        PrimitiveFixture::TearDown();
    }

    ZEPH::PartBatchRenderer& batch() { return *ZEPH::PartBatchRenderer::Instance(); }

    // The defaults give the counts the tests rely on, such as 24 * (2 * 5 + 2) = 288 triangles for
    // a cylinder. The settings go in before the builder runs, since it reads them from the part.
    std::shared_ptr<CSGBrush> build(Shapes shape, std::int32_t sides = 24, std::int32_t stack = 5,
                                    std::int32_t division = 3)
    {
        Part* part = newPart(shape);
        part->setSides(sides);
        part->setSideStack(stack);
        part->setSphereDivision(division);
        if (shape == Shapes::Box)
            return part->buildBoxBrush();
        if (shape == Shapes::Sphere)
            return part->buildSphereBrush();
        // Cylinder, CylinderX, CylinderZ and Cone share this builder; the flag is true for the
        // cone alone.
        return part->buildCylinderBrush(shape == Shapes::Cone);
    }
};

// Python, apart from our code, reads the OBJ file and prints the signed volume of its triangles
// (counter-clockwise faces seen from outside count positive) about two far-apart origins: a
// closed solid gives the same value about both.
const char* const SignedVolume = R"(
import sys
vs, total = [], [0.0, 0.0]
for line in open(sys.argv[1]):
    p = line.split()
    if p and p[0] == "v":
        vs.append([float(x) for x in p[1:4]])
    elif p and p[0] == "f":
        tri = [vs[int(i) - 1] for i in p[1:4]]
        for n, o in enumerate(([0, 0, 0], [10, -20, 30])):
            a, b, c = [[q[k] - o[k] for k in range(3)] for q in tri]
            total[n] += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                         + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0
print("%.6f %.6f" % tuple(total))
)";

// Returns the volumes about the two origins, or {0, 0} when a step fails. Zero cannot pass for a
// result, because the caller demands a volume above 0.
std::pair<double, double> signedVolumes(const CSGBrush& brush)
{
    const std::string folder = TestSupport::makeTempFolder("primitive-brushes-").string();
    const std::string path = folder + "/brush.obj";
    std::pair<double, double> result{0.0, 0.0};
    if (QUADRON::writeBrushObj(brush, path.c_str()))
    {
        const std::string script = folder + "/volume.py";
        if (std::FILE* file = std::fopen(script.c_str(), "w"))
        {
            std::fputs(SignedVolume, file);
            // Closing flushes the script to disk, which must happen before python3 opens it below.
            std::fclose(file);
        }
        if (std::FILE* pipe = ::popen(("python3 " + script + " " + path).c_str(), "r"))
        {
            // A failed run prints too few numbers, and fscanf may by then have filled the first
            // one, so both are reset.
            if (std::fscanf(pipe, "%lf %lf", &result.first, &result.second) != 2)
                result = {0.0, 0.0};
            ::pclose(pipe);
        }
    }
    // Runs on the failure paths too. The numbers have been read by now, so the files are no longer
    // needed.
    std::filesystem::remove_all(folder);
    return result;
}
}

// The counts follow from the settings. A sphere has 48 * division^2 triangles: 48 for 1, 432 for
// 3. A cylinder sector has two side triangles per stack and one in each cap: 3 sides with 1 stack
// give 3 * (2 + 2) = 12. A cone sector loses one side triangle at the apex and has a single cap:
// 24 sides with 5 stacks give 24 * (9 + 1) = 240.
TEST_F(PrimitiveBrushesTest, TriangleCountsFollowTheSettings)
{
    struct Case
    {
        Shapes shape;
        std::int32_t sides;
        std::int32_t stack;
        std::int32_t division;
        std::size_t triangles;
    };
    const Case cases[] = {
        {Shapes::Box, 24, 5, 3, 12},          {Shapes::Sphere, 24, 5, 1, 48},      {Shapes::Sphere, 24, 5, 3, 432},
        {Shapes::Cylinder, 3, 1, 3, 12},      {Shapes::Cone, 3, 1, 3, 6},          {Shapes::Cylinder, 24, 5, 3, 288},
        {Shapes::Cone, 24, 5, 3, 240},        {Shapes::CylinderX, 24, 5, 3, 288}, {Shapes::CylinderZ, 8, 1, 3, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.shape) << " " << c.sides << "/"
                                          << c.stack << "/" << c.division);
        const std::shared_ptr<CSGBrush> brush = build(c.shape, c.sides, c.stack, c.division);
        EXPECT_EQ(brush->faces.size(), c.triangles);
        EXPECT_EQ(brush->defaultUvMode, static_cast<std::int32_t>(c.shape));
    }
}

// Pins corner order as well as position: (v2 - v0) x (v1 - v0) = (0, 1, 1) x (0, 0, 1) = (1, 0,
// 0), the outward normal, so the corners run clockwise seen from outside. Swapping two corners
// would turn the face inward.
TEST_F(PrimitiveBrushesTest, BoxStartsOnThePlusXFaceWithItsTextureCoordinates)
{
    const std::shared_ptr<CSGBrush> brush = build(Shapes::Box);
    const CSGBrush::Face& first = brush->faces[0];
    const V3 corners[3] = {V3(0.5f, -0.5f, -0.5f), V3(0.5f, -0.5f, 0.5f), V3(0.5f, 0.5f, 0.5f)};
    const V2 uvs[3] = {V2(1, 1), V2(0, 1), V2(0, 0)};
    // The face's cell in the lightmap atlas, reached from the plain uv as (0.025 + 0.3u, 0.02 +
    // 0.47v): uv (1, 1) gives (0.325, 0.49) and uv (0, 0) gives (0.025, 0.02).
    const V2 atlas[3] = {V2(0.325f, 0.49f), V2(0.025f, 0.49f), V2(0.025f, 0.02f)};
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        PrimitiveTest::expectNear(first.vertices[k], corners[k]);
        PrimitiveTest::expectNear(first.uvs[k], uvs[k]);
        PrimitiveTest::expectNear(first.lightmapUVs[k], atlas[k]);
    }
}

// The bound on y comes from the corner of a cube face pushed out to the sphere: there y = 0.5 /
// sqrt(3), about 0.2887, the lowest value on the +Y face. A cell of a side face would reach below
// 0.28.
TEST_F(PrimitiveBrushesTest, SphereCornersLieOnTheSphere)
{
    for (std::int32_t division : {1, 3})
    {
        SCOPED_TRACE(division);
        const std::shared_ptr<CSGBrush> brush = build(Shapes::Sphere, 24, 5, division);
        for (const CSGBrush::Face& face : brush->faces)
        {
            for (const V3& corner : face.vertices)
                ASSERT_NEAR(corner.length(), 0.5f, 1e-5f);
        }
        // The first cell lies on the +Y face.
        for (const V3& corner : brush->faces[0].vertices)
            EXPECT_GT(corner.y, 0.28f);
    }
}

TEST_F(PrimitiveBrushesTest, CylinderStartsAtTheRimAndTheConeEndsAtItsApex)
{
    // The temporary brush lives until the full expression ends, so the reference into its faces
    // stays valid during the call.
    PrimitiveTest::expectNear(build(Shapes::Cylinder, 3, 1)->faces[0].vertices[0], V3(0.5f, -0.5f, 0.0f));
    // With 5 stacks a sector has 240 / 24 = 10 triangles, which makes index 9 the last one of
    // sector 0.
    const std::shared_ptr<CSGBrush> cone = build(Shapes::Cone, 24, 5);
    // Sector 0's last ring: the side triangle closing at the apex.
    PrimitiveTest::expectNear(cone->faces[9].vertices[2], V3(0.0f, 0.5f, 0.0f));
}

// Each brush is a closed solid of about the kind's volume, positive with the brush's winding.
TEST_F(PrimitiveBrushesTest, EveryBrushIsAClosedSolidOfTheKindsVolume)
{
    constexpr double pi = 3.14159265358979;
    struct Case
    {
        Shapes shape;
        double volume;
    };
    // Volumes of the exact shapes with diameter and height 1. The brushes are faceted and come out
    // a little smaller: a 24-sided prism inscribed in the circle has 12 * sin(15 degrees) / pi,
    // about 98.9 %, of the cylinder's volume, well inside the 3 % allowed below.
    for (const Case& c : {Case{Shapes::Box, 1.0}, Case{Shapes::Sphere, pi / 6.0}, Case{Shapes::Cylinder, pi / 4.0},
                          Case{Shapes::Cone, pi / 12.0}, Case{Shapes::CylinderX, pi / 4.0},
                          Case{Shapes::CylinderZ, pi / 4.0}})
    {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const auto [aboutOrigin, aboutFarPoint] = signedVolumes(*build(c.shape));
        EXPECT_GT(aboutOrigin, 0.0);
        EXPECT_NEAR(aboutOrigin, c.volume, c.volume * 0.03);
        // Moving the origin changes the sum when a face is absent or flipped, so a gap between the
        // two values reveals a hole that the first volume alone might hide within its tolerance.
        EXPECT_NEAR(aboutFarPoint, aboutOrigin, 1e-3);
    }
}

TEST_F(PrimitiveBrushesTest, OutsideTheClientWorldColoursAreWhiteAndNoBatchMeshIsMade)
{
    for (Shapes shape : {Shapes::Box, Shapes::Sphere, Shapes::Cone})
    {
        const std::shared_ptr<CSGBrush> brush = build(shape);
        // One entry stands for the whole brush. As 32 bits, -1 has every bit set, so all four
        // channels are 255.
        EXPECT_EQ(brush->colors, std::vector<std::int32_t>{-1});
        EXPECT_EQ(batch().getShapeMeshState(static_cast<std::int32_t>(shape) - 1), 0);
    }
}

// The corner counts are three per triangle at 24 sides, 5 stacks and division 3, for example 432 *
// 3 = 1296 for the sphere. No settings are made on these parts, so the counts also hold the part's
// defaults to that tessellation.
TEST_F(PrimitiveBrushesTest, TheClientWorldColoursTrianglesAndMakesOneBatchMeshPerKind)
{
    clientWorld();
    const struct
    {
        Shapes shape;
        std::size_t corners;
    } kinds[] = {{Shapes::Box, 36},      {Shapes::Sphere, 1296},   {Shapes::Cylinder, 864},
                 {Shapes::Cone, 720},    {Shapes::CylinderX, 864}, {Shapes::CylinderZ, 864}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(static_cast<int>(k.shape));
        Part* part = newPart(k.shape);
        part->setColor(ZEPH::Color(1.0f, 0.0f, 0.0f, 1.0f));
        std::shared_ptr<CSGBrush> brush;
        part->buildBrush(brush);
        // ASSERT leaves the test here on null, before the brush is dereferenced.
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->colors,
                  std::vector<std::int32_t>{static_cast<std::int32_t>(ZEPH::Color(1, 0, 0, 1).getAsRGBA())});
        const std::int32_t meshId = static_cast<std::int32_t>(k.shape) - 1;
        EXPECT_EQ(batch().getShapeMeshState(meshId), 1);
        EXPECT_EQ(batch().getShapeVertexData(meshId).size(), k.corners * kShapeFloats);
    }
    // A second box brush, the first released, leaves the batch mesh of the first.
    const std::vector<float> before = batch().getShapeVertexData(0);
    Part* other = newPart(Shapes::Box);
    other->setColor(ZEPH::Color(0.0f, 0.0f, 1.0f, 1.0f));
    const std::shared_ptr<CSGBrush> second = other->buildBoxBrush();
    EXPECT_EQ(second->faces.size(), 12u);
    // The snapshot was taken by value; a reference would compare the renderer's data with itself
    // and pass whatever the second build did.
    EXPECT_EQ(batch().getShapeVertexData(0), before);
}

TEST_F(PrimitiveBrushesTest, CylinderXCapsFaceAlongX)
{
    clientWorld();
    const std::shared_ptr<CSGBrush> brush = build(Shapes::CylinderX, 24, 5);
    // Index 4 is the kind value of CylinderX minus one. A record starts with the position, and its
    // normal is at floats 3 to 5.
    const std::vector<float>& records = batch().getShapeVertexData(4);
    ASSERT_EQ(records.size(), brush->faces.size() * 3 * kShapeFloats);
    std::size_t capCorners = 0;
    for (std::size_t v = 0; v * kShapeFloats < records.size(); ++v)
    {
        const float* r = &records[v * kShapeFloats];
        // Side normals of this cylinder are perpendicular to x, so a normal x of exactly 1 or -1
        // picks out the cap corners.
        if (std::fabs(r[3]) != 1.0f)
            continue;
        ++capCorners;
        // Ties the normal to the right end: +1 must be at x = 0.5 and -1 at x = -0.5. Caps facing
        // into the solid would fail.
        EXPECT_FLOAT_EQ(r[0], 0.5f * r[3]);
        EXPECT_EQ(r[4], 0.0f);
        EXPECT_EQ(r[5], 0.0f);
    }
    EXPECT_EQ(capCorners, 2u * 24u * 3u);
    // The brush's own cap faces: outward normals along the axis at both ends.
    std::size_t plusCaps = 0, minusCaps = 0;
    for (const CSGBrush::Face& face : brush->faces)
    {
        // The third corner comes first in the product because brush corners run clockwise seen
        // from the front; the usual order would give the inward normal.
        V3 outward = (face.vertices[2] - face.vertices[0]).cross(face.vertices[1] - face.vertices[0]);
        outward.normalise();
        if (outward.x > 0.999f && face.vertices[0].x == 0.5f)
            ++plusCaps;
        if (outward.x < -0.999f && face.vertices[0].x == -0.5f)
            ++minusCaps;
    }
    EXPECT_EQ(plusCaps, 24u);
    EXPECT_EQ(minusCaps, 24u);
}

// Batch meshes hold three vertices per triangle. Division 22 gives 48 * 484 * 3 = 69696, more than
// the 65536 that 16-bit indices can address, while division 21 would still fit with 63504. The
// client world is set up so that size is what keeps the mesh from being made.
TEST_F(PrimitiveBrushesTest, SphereBeyondSixteenBitIndicesGetsABrushButNoBatchMesh)
{
    clientWorld();
    const std::shared_ptr<CSGBrush> brush = build(Shapes::Sphere, 24, 5, 22);
    EXPECT_EQ(brush->faces.size(), 48u * 22u * 22u);
    EXPECT_EQ(batch().getShapeMeshState(1), 0);
}
