#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/model/SubMesh.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ZEPH
{
namespace
{
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string testFolder()
{
    const char* tmp = std::getenv("TEST_TMPDIR");
    return tmp != nullptr ? tmp : "/tmp/";
}

// Runs the writer over a description; its exit status.
int writeMesh(const std::string& description, const std::string& output)
{
    const std::string source = testFolder() + "writer_case.json";
    std::ofstream(source) << description;
    const std::string command =
        "python3 '" + std::string(PELORIN_MESH_WRITER) + "' '" + source + "' '" + output + "' 2>/dev/null";
    return std::system(command.c_str());
}

struct SubMeshExpectation
{
    const char* name;
    const char* texture;
    std::uint32_t vertices;
    std::uint32_t triangles;
    Box box;
};
}

TEST(MediaMeshes, EveryBuiltMeshLoadsWithTheCountsAndBoxesOfItsDescription)
{
    struct Case
    {
        std::string path;
        bool skinned;
        std::uint32_t version;
        std::vector<SubMeshExpectation> subMeshes;
        Box box;
    };
    const Case cases[] = {
        {std::string(PELORIN_ENGINE_MESH_DIR) + "/empty_mesh.mesh", false, 2, {}, Box()},
        {std::string(PELORIN_SAMPLE_MESH_DIR) + "/crate.mesh", false, 2,
         {{"wood", "crate_wood.png", 16, 8, Box(Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 1, 0.5f))},
          {"metal", "crate_metal.png", 4, 2, Box(Vector3(-0.5f, 1, -0.5f), Vector3(0.5f, 1, 0.5f))}},
         Box(Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 1, 0.5f))},
        {std::string(PELORIN_SAMPLE_MESH_DIR) + "/flag.skin", true, 3,
         {{"cloth", "flag.png", 4, 2, Box(Vector3(0, 0, 0), Vector3(1, 1, 0))}}, Box(Vector3(0, 0, 0), Vector3(1, 1, 0))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::string bytes = readFile(c.path);
        ASSERT_FALSE(bytes.empty());
        Mesh mesh("model.mesh");
        ASSERT_TRUE(mesh.prepareFromStream(meshMemoryStream(bytes), c.skinned));
        EXPECT_EQ(mesh.getVersion(), c.version);
        ASSERT_EQ(mesh.getSubMeshCount(), c.subMeshes.size());
        EXPECT_EQ(mesh.getBox(), c.box);
        for (std::size_t i = 0; i < c.subMeshes.size(); ++i)
        {
            const SubMesh& subMesh = *mesh.getSubMesh(std::int32_t(i));
            EXPECT_EQ(subMesh.m_name, c.subMeshes[i].name);
            EXPECT_EQ(subMesh.m_textureName, c.subMeshes[i].texture);
            EXPECT_EQ(subMesh.getVertexCount(), c.subMeshes[i].vertices);
            EXPECT_EQ(subMesh.getTriangleCount(), c.subMeshes[i].triangles);
            EXPECT_EQ(subMesh.m_box, c.subMeshes[i].box);
            EXPECT_TRUE(subMesh.m_bHasNormal);
        }
    }
    Mesh flag("flag.skin");
    ASSERT_TRUE(flag.prepareFromStream(meshMemoryStream(readFile(cases[2].path)), true));
    EXPECT_EQ(std::vector<std::uint32_t>(flag.getSubMesh(0)->m_bonePalette.begin(), flag.getSubMesh(0)->m_bonePalette.end()),
              (std::vector<std::uint32_t>{0, 2}));
    const std::string list = readFile(std::string(PELORIN_SAMPLE_MESH_DIR) + "/flag.matl");
    ASSERT_TRUE(flag.parseMtlText(list.data(), list.size(), "flag.matl"));
    EXPECT_EQ(flag.getMtlName(), "Cloth");
    EXPECT_EQ(flag.getMtlParams().at("wave").value, "0.3");
}

TEST(MediaMeshes, TheWriterRefusesLongNamesLargeSubMeshesAndIndicesPastTheVertices)
{
    const std::string output = testFolder() + "writer_case.mesh";
    const std::string triangle = R"("vertices": [{"position": [0, 0, 0]}, {"position": [1, 0, 0]}, {"position": [0, 1, 0]}])";
    std::string many = R"({"sub_meshes": [{"vertices": [)";
    for (int i = 0; i < 65537; ++i)
        many += std::string(i ? "," : "") + "{}";
    many += "]}]}";
    struct Case
    {
        const char* label;
        std::string description;
        int status;
    };
    const Case cases[] = {
        {"a triangle", R"({"sub_meshes": [{"name": "ok", )" + triangle + R"(, "triangles": [[0, 1, 2]]}]})", 0},
        {"a name of 260 bytes", R"({"sub_meshes": [{"name": ")" + std::string(260, 'n') + R"("}]})", 1},
        {"a texture of 300 bytes in version 1", R"({"version": 1, "sub_meshes": [{"texture": ")" + std::string(300, 't') + R"("}]})", 1},
        {"65537 vertices", many, 1},
        {"an index past the vertices", R"({"sub_meshes": [{)" + triangle + R"(, "triangles": [[0, 1, 3]]}]})", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::remove(output.c_str());
        const int status = writeMesh(c.description, output);
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_EQ(!readFile(output).empty(), c.status == 0) << "nothing is written for a refused description";
    }
}
}
