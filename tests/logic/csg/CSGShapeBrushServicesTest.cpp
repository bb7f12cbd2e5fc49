/*
 * Tests the ways a brush enters and leaves a shape: arrays given by scripts, Lua tables, OBJ text
 * and the merging of operand brushes. The fixture supplies the Lua state and the shapes, and its
 * helpers turn Lua expressions into table references and choose a folder for written files. Input
 * that is refused must leave the earlier brush in place, and several tests also count log lines to
 * tell which check refused it. Merged results are judged by volume and winding number, so the
 * tests do not depend on how the surface is split into triangles.
 */
#include "engine/script/TableVisitor.h"
#include "logic/csg/BrushObjWriter.h"
#include "logic/csg/bindings/CSGBrushTables.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/logic/csg/support/BrushMesh.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace CSGShapeTest
{
namespace
{
using QUADRON::CSGShape;
using V2 = ZEPH::Vector2;
using V3 = ZEPH::Vector3;

class CSGShapeBrushServicesTest : public ShapeFixture
{
protected:
    // Uses the folder named by TEST_TMPDIR when the test runner sets it, else /tmp. Nothing is
    // created here, so a name with a missing subfolder gives a path that cannot be opened for
    // writing.
    static std::filesystem::path tempFile(const char* name)
    {
        const char* folder = std::getenv("TEST_TMPDIR");
        return std::filesystem::path(folder != nullptr ? folder : "/tmp") / name;
    }

    // The script value of an expression as a table reference.
    LUA_REGISTER::TableVisitor table(const char* expression)
    {
        // The added "return" leaves the expression's value on top of the stack, where the visitor
        // picks it up. The check is EXPECT because ASSERT needs a function that returns void;
        // after a failed chunk the visitor would be built on the error message.
        const std::string chunk = std::string("return ") + expression;
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        return LUA_REGISTER::TableVisitor(L, -1, true);
    }
};

std::shared_ptr<QUADRON::CSGBrush> operandBox(const CsgJudge::Point& min, const CsgJudge::Point& max, std::int32_t operation)
{
    std::shared_ptr<QUADRON::CSGBrush> brush = CsgJudge::toBrush(CsgJudge::makeBox(min, max));
    brush->operation = operation;
    return brush;
}

TEST_F(CSGShapeBrushServicesTest, CustomBrushesKeepOnlyWholeFacesAndRefuseWhatScriptsMustNotGive)
{
    TestShape* shape = newShape();
    std::vector<V3> seven(7, V3(0, 0, 0));
    // Seven vertices do not divide into triangles, so no face is kept, not even the first two. The
    // shape still counts as having a custom brush, only an empty one.
    shape->buildCustomBrush(seven, {}, {});
    EXPECT_TRUE(shape->hasCustomBrush());
    ASSERT_NE(shape->getBrush(), nullptr);
    EXPECT_TRUE(shape->getBrush()->faces.empty());
    const std::shared_ptr<QUADRON::CSGBrush> kept = shape->getBrush();

    struct Case
    {
        const char* name;
        std::vector<V3> vertices;
        std::vector<V2> uvs;
        const char* logged;
    };
    const float nan = std::nanf("");
    // The last row is exactly one face over the limit, and its vertices are finite, so the face
    // count alone can refuse it.
    const Case refused[] = {
        {"nan vertex", {V3(0, 0, 0), V3(nan, 0, 0), V3(0, 1, 0)}, {}, "a vertex is not a finite number"},
        {"infinite uv", {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {V2(0, 0), V2(INFINITY, 0), V2(0, 1)},
         "a texture coordinate is not a finite number"},
        {"too many faces", std::vector<V3>(3 * (CSGShape::MaxScriptBrushFaces + 1), V3(0, 0, 0)), {},
         "faces are more than the"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        // Counted before and after, since the log may already hold the same text from earlier
        // work.
        const std::size_t logged = LogCapture::countContaining(c.logged);
        shape->buildCustomBrush(c.vertices, c.uvs, {});
        EXPECT_EQ(LogCapture::countContaining(c.logged), logged + 1);
        // Compares pointers: a refused call must keep the very same brush object, not put an equal
        // or empty one in its place.
        EXPECT_EQ(shape->getBrush(), kept);
    }
}

TEST_F(CSGShapeBrushServicesTest, ABrushTravelsThroughAScriptTableUnchanged)
{
    auto brush = QUADRON::CSGBrush::create();
    // The texture coordinates run from 0 to 23 without a repeat, so a swapped set, corner or
    // component cannot pass unnoticed.
    brush->build({V3(0, 0, 0), V3(1, 2, 3), V3(-4, 5, 0.5f)}, {V2(0, 1), V2(2, 3), V2(4, 5)}, {9},
                 {V2(6, 7), V2(8, 9), V2(10, 11)}, {V2(12, 13), V2(14, 15), V2(16, 17)},
                 {V2(18, 19), V2(20, 21), V2(22, 23)});
    LUA_REGISTER::TableVisitor exported = table("{}");
    QUADRON::exportBrushToTable(*brush, exported);
    // The visitor only refers to the table. Publishing that table as a global lets the Lua
    // expressions below read what the export wrote.
    exported.push(L);
    lua_setglobal(L, "exported");
    EXPECT_EQ(eval("#exported.vertices"), "3");
    EXPECT_EQ(eval("exported.vertices[3].z"), "0.5");
    EXPECT_EQ(eval("getmetatable(exported.uvs[1]) == Vector2"), "true");
    // The colour value itself, so that it survives the reader's renumbering.
    EXPECT_EQ(eval("exported.colors[1]"), "9");
    // Lua counts from 1, so this is the second corner of the last set, (20, 21). It prints as 21.0
    // because it is a float, while the colour prints as the integer 9.
    EXPECT_EQ(eval("exported.uv3s[2].y"), "21.0");

    QUADRON::CSGBrush imported;
    ASSERT_TRUE(QUADRON::importBrushFromTable(imported, exported));
    ASSERT_EQ(imported.faces.size(), 1u);
    EXPECT_EQ(imported.colors, brush->colors);
    const QUADRON::CSGBrush::Face& a = brush->faces[0];
    const QUADRON::CSGBrush::Face& b = imported.faces[0];
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(a.vertices[k], b.vertices[k]);
        EXPECT_EQ(a.uvs[k], b.uvs[k]);
        EXPECT_EQ(a.uv2s[k], b.uv2s[k]);
        EXPECT_EQ(a.lightmapUVs[k], b.lightmapUVs[k]);
        EXPECT_EQ(a.uv3s[k], b.uv3s[k]);
    }
    EXPECT_EQ(a.colorIndex, b.colorIndex);
}

TEST_F(CSGShapeBrushServicesTest, TablesWithoutVerticesOrWithBadNumbersAreRefused)
{
    LogCapture::install();
    QUADRON::CSGBrush brush;
    brush.build({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {}, {0}, {}, {}, {});
    struct Case
    {
        const char* table;
        std::size_t facesAfter;
    };
    // One brush passes through all the rows, so their order matters. It starts with one face, and
    // tables refused while being read leave it alone. The row with two vertices gets as far as the
    // build, which fails and empties the brush; the last two rows expect 0 only because nothing
    // refills it.
    const Case cases[] = {
        {"{uvs = {}}", 1},
        {"{vertices = {{x = 0/0}, {x = 1}, {y = 1}}}", 1},
        // Beyond the float range: the infinity, which no script brush may have.
        {"{vertices = {{x = 1e300}, {x = 1}, {y = 1}}}", 1},
        // An element that is no table has no vector to give.
        {"{vertices = {{}, 5, {z = 2}}}", 1},
        {"{vertices = {{}, {x = 1}, {z = 2}}, uvs = {1, {}, {x = 3}}}", 1},
        {"{vertices = {{x = 0}, {x = 1}}}", 0},
        {"{vertices = {1, 2, 3}}", 0},
        {"{vertices = {{}, {}, 3}}", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        EXPECT_FALSE(QUADRON::importBrushFromTable(brush, table(c.table)));
        EXPECT_EQ(brush.faces.size(), c.facesAfter);
    }
    // Each refused table logs once: {1, 2, 3} adds a single line although all its elements are
    // numbers. The three lines come from the rows with 5, with {1, 2, 3} and with a final 3.
    EXPECT_EQ(LogCapture::countContaining("an element of \"vertices\" is a number, not a vector"), 3u);
    EXPECT_EQ(LogCapture::countContaining("an element of \"uvs\" is a number, not a vector"), 1u);
    // Missing components are 0.
    ASSERT_TRUE(QUADRON::importBrushFromTable(brush, table("{vertices = {{}, {x = 1}, {z = 2}}, uvs = {{}, {}, {x = 3}}}")));
    EXPECT_EQ(brush.faces[0].vertices[2], V3(0, 0, 2));
    EXPECT_EQ(brush.faces[0].uvs[2], V2(3, 0));
}

TEST_F(CSGShapeBrushServicesTest, TheObjTextNamesCornersFirstThirdSecond)
{
    auto brush = QUADRON::CSGBrush::create();
    // Two triangles at z = 0 and z = 2 with opposite windings, so that their normals must point in
    // opposite directions.
    const std::vector<V3> corners = {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0), V3(0, 0, 2), V3(1, 0, 2), V3(0, 1, 2)};
    brush->build(corners, {}, {0, 0}, {}, {}, {});
    const std::filesystem::path path = tempFile("brush.obj");
    ASSERT_TRUE(QUADRON::writeBrushObj(*brush, path.c_str()));

    std::ifstream file(path);
    std::vector<V3> positions, normals;
    std::vector<std::string> faces;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        // Lines that are neither "f" nor "v" land in the normals, so a stray comment or blank line
        // in the output would make the comparison below fail.
        if (kind == "f")
        {
            faces.push_back(line);
            continue;
        }
        V3 value;
        fields >> value.x >> value.y >> value.z;
        (kind == "v" ? positions : normals).push_back(value);
    }
    EXPECT_EQ(positions, corners);
    // Face planes from corners 0, 2, 1, one normal a corner.
    const V3 up(0, 0, 1), down(0, 0, -1);
    EXPECT_EQ(normals, (std::vector<V3>{up, up, up, down, down, down}));
    // OBJ indices start at 1 and run on across faces: corners 0, 2, 1 of the second triangle are
    // 4, 6, 5.
    EXPECT_EQ(faces, (std::vector<std::string>{"f 1 3 2", "f 4 6 5"}));
    std::filesystem::remove(path);
    // The writer does not create a missing folder; it reports failure.
    EXPECT_FALSE(QUADRON::writeBrushObj(*brush, tempFile("missing/folder.obj").c_str()));
}

TEST_F(CSGShapeBrushServicesTest, OutputShapeObjStaysInTheWritableFolder)
{
    TestShape* shape = newShape();
    // Before a custom brush is built the call fails whatever the name, so the brush has to be
    // there for the loop below to test the names.
    EXPECT_FALSE(shape->outputShapeObj("anything.obj"));
    shape->buildCustomBrush({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {}, {0});
    // An absolute path, a direct step up, and a path that enters a folder before climbing out:
    // models/../../outside.obj comes down to ../outside.obj.
    for (const char* name : {"/tmp/outside.obj", "../outside.obj", "models/../../outside.obj"})
    {
        SCOPED_TRACE(name);
        const std::size_t logged = LogCapture::countContaining("is not a name inside the writable folder");
        EXPECT_FALSE(shape->outputShapeObj(name));
        EXPECT_EQ(LogCapture::countContaining("is not a name inside the writable folder"), logged + 1);
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/outside.obj"));
}

TEST_F(CSGShapeBrushServicesTest, UnionsComeFirstThenTheCutsInOrder)
{
    // The cut is listed first but must apply last. The unions have volume 2 + 1 = 3 and the cut
    // removes the unit cube at the origin, leaving 2; cutting in list order would leave 3.
    const std::vector<std::shared_ptr<QUADRON::CSGBrush>> operands = {
        operandBox({0, 0, 0}, {1, 1, 1}, QUADRON::Subtraction),
        operandBox({0, 0, 0}, {2, 1, 1}, QUADRON::Union),
        operandBox({0, 1, 0}, {1, 2, 1}, QUADRON::Union),
    };
    const ZEPH::Transform identity;
    QUADRON::CSGMergeBudget budget;
    std::shared_ptr<QUADRON::CSGBrush> result =
        CSGShape::combineOperandBrushes(operands, identity, 0.001f, V3(1, 1, 1), budget);
    ASSERT_NE(result, nullptr);
    const CsgJudge::Mesh mesh = CsgJudge::toMesh(*result);
    EXPECT_NEAR(CsgJudge::signedVolume(mesh), 2.0, 1e-4);
    // A winding number near 1 means the point is inside the solid, near 0 outside. The third point
    // lies in the removed cube.
    EXPECT_NEAR(CsgJudge::windingNumber(mesh, {1.5, 0.5, 0.5}), 1.0, 0.01);
    EXPECT_NEAR(CsgJudge::windingNumber(mesh, {0.5, 1.5, 0.5}), 1.0, 0.01);
    EXPECT_NEAR(CsgJudge::windingNumber(mesh, {0.5, 0.5, 0.5}), 0.0, 0.01);
    // The operands are copied, not changed.
    EXPECT_EQ(operands[1]->faces.size(), 12u);

    // Without a union there is nothing to cut from, so the result is null, as it is for an empty
    // list. An operation value of 5 is different: it gives a brush, but one without faces, even
    // with a union in the list.
    EXPECT_EQ(CSGShape::combineOperandBrushes({operands[0], operandBox({0, 0, 0}, {1, 1, 1}, QUADRON::Intersection)},
                                              identity, 0.001f, V3(1, 1, 1), budget),
              nullptr);
    EXPECT_EQ(CSGShape::combineOperandBrushes({}, identity, 0.001f, V3(1, 1, 1), budget), nullptr);
    const std::shared_ptr<QUADRON::CSGBrush> unknown = CSGShape::combineOperandBrushes(
        {operands[1], operandBox({0, 0, 0}, {1, 1, 1}, 5), operands[0]}, identity, 0.001f, V3(1, 1, 1), budget);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->faces.empty());
    // One budget serves all the calls, so this also shows that the null and empty results did not
    // come from running out of it.
    EXPECT_FALSE(budget.isExceeded());
}
}
}
