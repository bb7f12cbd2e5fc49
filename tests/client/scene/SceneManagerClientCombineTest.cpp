#include "tests/client/scene/SceneManagerClientTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace SceneManagerClientTest
{
namespace
{
// A shape whose brush is the unit box from the origin, placed at the position.
CSGShapeTest::TestShape* boxShape(CSGShapeTest::TestShape* shape, const ZEPH::Vector3& position)
{
    const auto brush = CSGShapeTest::boxBrush(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1));
    std::vector<ZEPH::Vector3> vertices;
    for (const QUADRON::CSGBrush::Face& face : brush->faces)
        vertices.insert(vertices.end(), std::begin(face.vertices), std::end(face.vertices));
    shape->buildCustomBrush(vertices, {}, std::vector<std::int32_t>(vertices.size() / 3, 0));
    shape->setPosition(position);
    return shape;
}

// The OBJ text as the writer lays it out: positions, normals (one per position) and faces.
struct ObjMesh
{
    std::vector<ZEPH::Vector3> positions;
    std::vector<ZEPH::Vector3> normals;
    std::vector<std::array<int, 3>> faces;
    std::vector<std::string> faceLines;
};

ObjMesh readObj(const std::filesystem::path& path)
{
    ObjMesh mesh;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "v" || kind == "vn")
        {
            ZEPH::Vector3 value;
            fields >> value.x >> value.y >> value.z;
            (kind == "v" ? mesh.positions : mesh.normals).push_back(value);
        }
        else if (kind == "f")
        {
            std::array<int, 3> face{};
            fields >> face[0] >> face[1] >> face[2];
            mesh.faces.push_back(face);
            mesh.faceLines.push_back(line);
        }
    }
    return mesh;
}

// Works in a fresh folder: the file goes to the working directory.
class CombineTest : public ManagerFixture
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_previous = std::filesystem::current_path();
        m_folder = std::filesystem::temp_directory_path() / ("combine-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
        ManagerFixture::TearDown();
    }

    std::filesystem::path output() const { return m_folder / QUADRON::SceneManagerClient::CombinedShapeFile; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

TEST_F(CombineTest, FewerThanTwoShapesWriteNoFile)
{
    manager->combineCSGShape({}, 0.001f);
    manager->combineCSGShape({boxShape(newShape(), ZEPH::Vector3(0, 0, 0))}, 0.001f);
    EXPECT_FALSE(std::filesystem::exists(output()));
}

TEST_F(CombineTest, TwoOverlappingBoxesWriteTheirUnionAsAClosedMesh)
{
    // [0, 1]^3 and the same box moved by 0.5 in x: together 1.5 x 1 x 1.
    manager->combineCSGShape({boxShape(newShape(), ZEPH::Vector3(2, 3, 4)), boxShape(newShape(), ZEPH::Vector3(2.5f, 3, 4))},
                             0.001f);
    ASSERT_TRUE(std::filesystem::exists(output()));
    const ObjMesh mesh = readObj(output());
    ASSERT_GE(mesh.faces.size(), 12u);
    EXPECT_EQ(mesh.positions.size(), 3 * mesh.faces.size());
    EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
    EXPECT_EQ(mesh.faceLines[0], "f 1 3 2");
    EXPECT_EQ(mesh.faceLines[1], "f 4 6 5");

    double volume = 0.0;
    for (std::size_t k = 0; k < mesh.faces.size(); ++k)
    {
        const ZEPH::Vector3& a = mesh.positions[mesh.faces[k][0] - 1];
        const ZEPH::Vector3& b = mesh.positions[mesh.faces[k][1] - 1];
        const ZEPH::Vector3& c = mesh.positions[mesh.faces[k][2] - 1];
        volume += static_cast<double>(a.dot(b.cross(c))) / 6.0;
        // Counter-clockwise about the face's normal, as OBJ faces run.
        const ZEPH::Vector3& normal = mesh.normals[mesh.faces[k][0] - 1];
        EXPECT_GT((b - a).cross(c - a).dot(normal), 0.0f) << mesh.faceLines[k];
    }
    EXPECT_NEAR(std::fabs(volume), 1.5, 1e-4);
    // In the first shape's frame: the union starts at its origin.
    float minX = 1e9f;
    for (const ZEPH::Vector3& p : mesh.positions)
        minX = std::min(minX, p.x);
    EXPECT_NEAR(minX, 0.0f, 1e-5f);
}

TEST_F(CombineTest, AShapeWithoutABrushYetAddsNothing)
{
    CSGShapeTest::TestShape* unbuilt = newShape();
    ASSERT_EQ(unbuilt->getBrush(), nullptr);
    manager->combineCSGShape({boxShape(newShape(), ZEPH::Vector3(0, 0, 0)), unbuilt}, 0.001f);
    ASSERT_TRUE(std::filesystem::exists(output()));
    EXPECT_EQ(readObj(output()).faces.size(), 12u) << "the one box alone";
}

// 65,536 triangles, the most a script's brush may have, in a grid across x from x0 and z in [0, 1]:
// flat at y = 0, or each standing across it, from y = -0.5 to 0.5.
std::vector<ZEPH::Vector3> triangleGrid(float x0, float width, bool standing)
{
    std::vector<ZEPH::Vector3> vertices;
    constexpr int kColumns = 256;
    constexpr int kRows = 128;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j)
        {
            const float x = x0 + width * float(i) / kColumns;
            const float step = width / kColumns;
            const float z = float(j) / kRows;
            const float dz = 1.0f / kRows;
            for (const ZEPH::Vector3& corner :
                 {ZEPH::Vector3(x, 0, z), ZEPH::Vector3(x + step, 0, z), ZEPH::Vector3(x, 0, z + dz),
                  ZEPH::Vector3(x + step, 0, z), ZEPH::Vector3(x + step, 0, z + dz), ZEPH::Vector3(x, 0, z + dz)})
                vertices.push_back(standing ? ZEPH::Vector3(corner.x, corner.z > z ? 0.5f : -0.5f, z + 0.5f * dz)
                                            : corner);
        }
    return vertices;
}

// Three such grids side by side join for the cost of their faces; a fourth across them all would
// compare 1.3e10 face pairs, minutes of one script call in the program's own code.
TEST_F(CombineTest, AUnionTooCostlyIsRefusedAndWritesNoFile)
{
    LogCapture::install();
    std::vector<QUADRON::CSGShape*> shapes;
    for (int k = 0; k < 4; ++k)
    {
        CSGShapeTest::TestShape* shape = newShape();
        const std::vector<ZEPH::Vector3> vertices = k < 3 ? triangleGrid(1.1f * float(k), 1.0f, false)
                                                          : triangleGrid(0.0f, 3.2f, true);
        shape->buildCustomBrush(vertices, {}, std::vector<std::int32_t>(vertices.size() / 3, 0));
        ASSERT_NE(shape->getBrush(), nullptr);
        shapes.push_back(shape);
    }
    const std::size_t logged = LogCapture::countContaining("CSG merge refused");
    manager->combineCSGShape(shapes, 0.001f);
    EXPECT_EQ(LogCapture::countContaining("CSG merge refused"), logged + 1);
    EXPECT_FALSE(std::filesystem::exists(output()));

    // The three apart are no trouble.
    shapes.pop_back();
    manager->combineCSGShape(shapes, 0.001f);
    ASSERT_TRUE(std::filesystem::exists(output()));
    EXPECT_EQ(readObj(output()).faces.size(), 3u * 65536u);
}
}
}
