/*
 * Parses one-record or hand-written mesh streams from memory and compares the texture names the
 * meshes hand out with expected strings. The fixture writes a few files into a temporary game
 * folder, since a companion texture is expected just where a file of its name is present. The
 * tests then vary the mesh name, stream version, texture name and directory table to show how each
 * one changes the result.
 */
#include "tests/engine/model/MeshStreamFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/model/SubMesh.h"
#include "engine/resource/FileResourceManager.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
// A game folder with the files the names may find.
class MeshTextureNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "_nor.png" is here for the texture ".png": a search with its empty base would find this
        // file, so the empty list expected there proves that no search ran.
        for (const char* file : {"tex/a_nor.png", "tex/a_spe.png", "_nor.png", "wall2_s.png", "stone_emi.png",
                                 "map001/mesh/a_nor.png"})
            m_tree.write(std::string("game/") + file, "png");
    }

    // The parse is checked with EXPECT_TRUE because the ASSERT_ macros need a function returning
    // void. A failed parse is therefore reported, but the mesh is still returned and the caller's
    // checks run on it.
    std::unique_ptr<Mesh> load(const char* meshName, std::uint32_t version, const std::string& texture,
                               const Mesh::TextureDirectories& directories = {})
    {
        MeshRecord record;
        record.texture = texture;
        auto mesh = std::make_unique<Mesh>(meshName);
        mesh->setTextureDirectories(directories);
        EXPECT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(version, {record}), meshName), false));
        return mesh;
    }

    // The order of these members matters: m_roots takes its paths from m_tree, so the tree must be
    // built first and destroyed last.
    TempFolder m_tree;
    TestRootPaths m_roots{m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache")};
    FileResourceManager m_files{"meshgame"};
};
}

TEST_F(MeshTextureNamesTest, CompanionsComeFromTheNameBeforeItsFirstDot)
{
    struct Case
    {
        const char* label;
        std::uint32_t version;
        const char* texture;
        StringVector normals;
        StringVector speculars;
        StringVector emissives;
    };
    // Cut at its first dot, "tex/a.b.png" gives "tex/a" and so the two files from SetUp; cut at
    // the last dot it would give "tex/a.b", which has none. The version 4 row repeats that
    // texture, so the version alone explains its empty lists.
    const Case cases[] = {
        {"tex/a.b.png has the base tex/a", 2, "tex/a.b.png", {"tex/a_nor.png"}, {"tex/a_spe.png"}, {}},
        {"a leading dot has no base", 2, ".png", {}, {}, {}},
        {"version 4 never searches", 4, "tex/a.b.png", {}, {}, {}},
        {"no dot, no companions", 2, "stone", {}, {}, {}},
        {"emissive only", 3, "stone.png", {}, {}, {"stone_emi.png"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto mesh = load("m.mesh", c.version, c.texture);
        EXPECT_EQ(mesh->getNormalNames(), c.normals);
        EXPECT_EQ(mesh->getSpecularNames(), c.speculars);
        EXPECT_EQ(mesh->getEmissiveNames(), c.emissives);
        EXPECT_EQ(mesh->getSubMesh(0)->m_textureName, c.texture);
    }
}

TEST_F(MeshTextureNamesTest, NamesTakeTheMeshFolderOrTheTextureDirectory)
{
    const Mesh::TextureDirectories map{{"a", ""}, {"mesh", "map001/mesh"}};
    // Just the last path part survives: "some/dir/rock.png" becomes "map001/mesh/" plus
    // "rock.png". No such file is written, so a diffuse name is not checked against the folder.
    EXPECT_EQ(load("scene/m.mesh", 2, "some/dir/rock.png", map)->getDiffuseNames(), StringVector{"map001/mesh/rock.png"});
    EXPECT_EQ(load("scene/m.mesh", 2, "some\\dir\\rock.png", map)->getDiffuseNames(), StringVector{"map001/mesh/rock.png"});
    // The table is ignored for a mesh name without a folder.
    EXPECT_EQ(load("m.mesh", 2, "some/dir/rock.png", map)->getDiffuseNames(), StringVector{"some/dir/rock.png"});
    EXPECT_EQ(load("scene/m.mesh", 2, "rock.png")->getDiffuseNames(), StringVector{"rock.png"});
    EXPECT_EQ(load("scene/m.mesh", 2, "", map)->getDiffuseNames(), StringVector{""});
    EXPECT_EQ(load("scene/m.mesh", 2, "rock.png", {{"only", ""}})->getDiffuseNames(), StringVector{""});
    // With a directory table the companion is listed prefixed.
    EXPECT_EQ(load("scene/m.mesh", 2, "tex/a.png", map)->getNormalNames(), StringVector{"map001/mesh/a_nor.png"});

    // The same bytes are read under two mesh names. Without a table, version 1 puts the mesh's own
    // folder before the texture, and a backslash does not count as a folder separator there.
    MeshBytes version1;
    version1.u32(1).name("t.png").u8(0).u8(0).zeros(78).u32(0).u32(0).zeros(24);
    auto mesh = std::make_unique<Mesh>("models\\x.mesh");
    ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(version1.str()), false));
    EXPECT_EQ(mesh->getDiffuseNames(), StringVector{"t.png"}) << "no '/' in the mesh name";
    mesh = std::make_unique<Mesh>("models/x.mesh");
    ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(version1.str()), false));
    EXPECT_EQ(mesh->getDiffuseNames(), StringVector{"models/t.png"});
}

TEST_F(MeshTextureNamesTest, TheAmbientOcclusionNameIsTheDiffuseNameWithS)
{
    MeshRecord wall;
    wall.texture = "wall.png";
    MeshRecord wall2;
    wall2.texture = "wall2.png";
    MeshRecord plain;
    plain.texture = "plain";
    auto mesh = std::make_unique<Mesh>("m.mesh");
    ASSERT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(2, {wall, wall2, plain})), false));
    // There is no "wall_s.png" in the folder, so the blank texture stands in, while "wall2_s.png"
    // is present. A name without a dot comes back unchanged.
    EXPECT_EQ(mesh->getSubMeshTextureName(0, 1), "blank.png");
    EXPECT_EQ(mesh->getSubMeshTextureName(1, 1), "wall2_s.png");
    EXPECT_EQ(mesh->getSubMeshTextureName(2, 1), "plain");
    // With three sub-meshes, index 3 is one past the end; it, a negative index and unit 5 each
    // give an empty name.
    EXPECT_EQ(mesh->getSubMeshTextureName(3, 1), "");
    EXPECT_EQ(mesh->getSubMeshTextureName(-1, 0), "");
    EXPECT_EQ(mesh->getSubMeshTextureName(0, 5), "");
    // An explicitly set name takes the place of the "blank.png" found above.
    mesh->setAmbientOcclusion(true, "stone_emi.png", {{0.0f, 0.0f}});
    EXPECT_EQ(mesh->getSubMeshTextureName(0, 1), "stone_emi.png");
}
}
