/*
 * Checks how a block's Lua table of quads becomes the records the block is drawn from: normals,
 * shading, light sources, texture coordinates, cull faces and sub render pass counts. Each test
 * writes the table as text with quadTable, registers it through the fixture's load, and reads the
 * finished config back. Almost everything goes under block id 1, so a test that loads more than
 * once must read one result before asking for the next.
 */
#include "tests/client/block/BlockConfigTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
using QUADRON::BlockConfigClient;

// A "vertices" quad table from four positions and extra keys of each corner.
std::string quadTable(const std::array<const char*, 4>& positions, const std::string& quadKeys = "",
                      const std::array<const char*, 4>& cornerKeys = {"", "", "", ""})
{
    // The extra keys go in as they stand, so a caller ends them with a comma: "subRenderPass = 9,"
    // gives "{subRenderPass = 9, vertices = {...}}".
    std::string text = "{" + quadKeys + " vertices = {";
    // A corner without extra keys becomes "{position = {x=0,y=1,z=0}, }"; Lua accepts that
    // trailing comma, and the one after the last corner.
    for (std::size_t i = 0; i < 4; ++i)
        text += std::string("{position = ") + positions[i] + ", " + cornerKeys[i] + "},";
    return text + "}}";
}

// The order carries the normal: the edges from the first corner to the second and third are
// (0,0,1) and (1,0,1), and their cross product is (0,1,0), which points up.
constexpr std::array<const char*, 4> TopFace{"{x=0,y=1,z=0}", "{x=0,y=1,z=1}", "{x=1,y=1,z=1}", "{x=1,y=1,z=0}"};
// The same four points the other way round; the edges (1,0,0) and (1,0,1) now give (0,-1,0).
constexpr std::array<const char*, 4> TopFaceReversed{"{x=0,y=1,z=0}", "{x=1,y=1,z=0}", "{x=1,y=1,z=1}",
                                                     "{x=0,y=1,z=1}"};

class BlockQuadModel : public ::testing::Test
{
protected:
    // Block keys need their own trailing comma, while the quads are the inside of a list without
    // its braces. A failed load is reported but does not stop the test, and the returned reference
    // belongs to block 1, which the next call registers again.
    const BlockConfigClient& load(const std::string& blockKeys, const std::string& quads)
    {
        EXPECT_TRUE(blocks.load(1, "{" + blockKeys + " _quads = {" + quads + "}}"));
        return blocks.config(1);
    }

    BlockConfigWorld blocks;
};
}

TEST_F(BlockQuadModel, ATopFaceQuadGetsItsNormalsShadingLightSourcesUvAndCullFace)
{
    const BlockConfigClient& config = load("", quadTable(TopFace));
    ASSERT_EQ(config.quads.size(), 1u);
    EXPECT_FALSE(config.usesFaceTextures);
    const BlockConfigClient::QuadConfig& quad = config.quads[0];
    // For this face the expected index fits 3 - x - 2z of the corner: (0,0) gives 3, x=0 z=1 gives
    // 1, (1,1) gives 0 and x=1 z=0 gives 2.
    const std::int32_t lightSources[] = {3, 1, 0, 2};
    // No corner gives a textureCoord, so these are computed; on this face they equal the corner's
    // x and z.
    const ZEPH::Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(quad.vertices[i].normal, ZEPH::Vector3(0, 1, 0));
        EXPECT_FLOAT_EQ(quad.vertices[i].diffuseFactor, 1.0f);
        EXPECT_EQ(quad.vertices[i].lightSourceIndex, lightSources[i]);
        EXPECT_EQ(quad.vertices[i].textureCoord, uv[i]);
    }
    EXPECT_EQ(quad.cullFace, (std::array<std::int32_t, 3>{0, 1, 0}));
    EXPECT_FALSE(quad.isTriangle);
    EXPECT_EQ(quad.subRenderPass, 0);
    // The quad stays in the block's own pass, and only quads of other passes are counted.
    EXPECT_TRUE(config.subRenderPassCounts.empty());
}

TEST_F(BlockQuadModel, CornerOrderDecidesTheNormalButNotTheCullFace)
{
    const BlockConfigClient::QuadConfig& quad = load("", quadTable(TopFaceReversed)).quads.at(0);
    for (const BlockConfigClient::QuadVertex& corner : quad.vertices)
    {
        EXPECT_EQ(corner.normal, ZEPH::Vector3(0, -1, 0));
        EXPECT_FLOAT_EQ(corner.diffuseFactor, 0.7f);
        // -1 means no light source. The positions are those of TopFace, so it is the downward
        // normal that makes the difference.
        EXPECT_EQ(corner.lightSourceIndex, -1);
    }
    // All corners still share y = 1, and that alone decides the cull face, so it stays up while
    // the normal points down.
    EXPECT_EQ(quad.cullFace, (std::array<std::int32_t, 3>{0, 1, 0}));
}

TEST_F(BlockQuadModel, CullFacesFollowTheSharedCoordinate)
{
    using CullFace = std::array<std::int32_t, 3>;
    // A coordinate shared by all four corners gives a cull face only at the block's border: 1 is
    // the positive side, 0 the negative one, and 0.5 is none. The degenerate line shares both x =
    // 1 and y = 1, and x is taken. Either the quad or its block can switch culling off with
    // cullIfAdjacentOpaque.
    const struct
    {
        const char* name;
        std::string blockKeys;
        std::string quad;
        CullFace expected;
    } cases[] = {
        {"plant at x = 0.5", "",
         quadTable({"{x=0.5,y=0,z=0}", "{x=0.5,y=1,z=0}", "{x=0.5,y=1,z=1}", "{x=0.5,y=0,z=1}"}), {0, 0, 0}},
        {"degenerate line", "", quadTable({"{x=1,y=1,z=0}", "{x=1,y=1,z=0.3}", "{x=1,y=1,z=0.6}", "{x=1,y=1,z=1}"}),
         {1, 0, 0}},
        {"bottom face", "", quadTable({"{x=0,y=0,z=0}", "{x=1,y=0,z=0}", "{x=1,y=0,z=1}", "{x=0,y=0,z=1}"}),
         {0, -1, 0}},
        {"quad opts out", "", quadTable(TopFace, "cullIfAdjacentOpaque = false,"), {0, 0, 0}},
        {"block opts out", "cullIfAdjacentOpaque = false,", quadTable(TopFace), {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.blockKeys, c.quad).quads.at(0).cullFace, c.expected);
    }
}

TEST_F(BlockQuadModel, GivenCornerValuesAreKeptAndCompleted)
{
    const BlockConfigClient::QuadConfig& quad =
        load("", quadTable({"{x=0,y=1,z=0}", "{x=0,y=1,z=1}", "{x=1,y=1,z=1}", "{x=0,y=1,z=0}"}, "",
                           {"lightSourceIndex = 5, textureCoord = {x = 0.25}", "lightSourceIndex = -1",
                            "normal = {x = 0, y = 3, z = 4}, diffuseFactor = 0.5",
                            "textureCoord = {x = 0.5, y = 0.75}"}))
            .quads.at(0);
    // The fourth corner repeats the position of the first, which makes the quad a triangle.
    EXPECT_TRUE(quad.isTriangle);
    EXPECT_EQ(quad.vertices[0].lightSourceIndex, 5);
    // A textureCoord with only x counts as not given: the result is the computed (0,0), not
    // (0.25,0).
    EXPECT_EQ(quad.vertices[0].textureCoord, ZEPH::Vector2(0, 0));
    // A given -1 is kept as a value and not taken for a missing key; the same corner of TopFace
    // gets 1.
    EXPECT_EQ(quad.vertices[1].lightSourceIndex, -1);
    // Given normals are brought to length one: (0,3,4) has length 5 and becomes (0, 0.6, 0.8).
    EXPECT_NEAR(quad.vertices[2].normal.y, 0.6f, 1e-6f);
    EXPECT_NEAR(quad.vertices[2].normal.z, 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(quad.vertices[2].diffuseFactor, 0.5f);
    EXPECT_EQ(quad.vertices[3].textureCoord, ZEPH::Vector2(0.5f, 0.75f));
}

TEST_F(BlockQuadModel, CornersInALineAreLitAsFacingUp)
{
    const BlockConfigClient::QuadConfig& quad =
        load("", quadTable({"{x=0,y=0,z=0}", "{x=0.25,y=0,z=0}", "{x=0.5,y=0,z=0}", "{x=1,y=0,z=0}"})).quads.at(0);
    for (const BlockConfigClient::QuadVertex& corner : quad.vertices)
    {
        // Edges along one line have a zero cross product. The normal must stay zero and not turn
        // into NaN from a division by its length, and the shading falls back to the full 1.0 of a
        // top face.
        EXPECT_EQ(corner.normal, ZEPH::Vector3(0, 0, 0));
        EXPECT_FLOAT_EQ(corner.diffuseFactor, 1.0f);
        EXPECT_EQ(corner.lightSourceIndex, -1);
    }
}

TEST_F(BlockQuadModel, SubRenderPassesOtherThanTheBlocksAreCounted)
{
    const std::string quads =
        quadTable(TopFace, "subRenderPass = 9,") + "," + quadTable(TopFace, "subRenderPass = 9,") + "," +
        quadTable(TopFace);
    const BlockConfigClient& config = load("renderPassName = 'TRANSPARENT_3D',", quads);
    ASSERT_EQ(config.quads.size(), 3u);
    // The third quad names no pass and takes the block's, so the map holds only the two quads of
    // pass 9.
    EXPECT_EQ(config.quads[2].subRenderPass, 6);
    EXPECT_EQ(config.subRenderPassCounts, (std::map<std::int32_t, std::int32_t>{{9, 2}}));
}

TEST_F(BlockQuadModel, ThePureColourPassDrawsEveryQuadWhite)
{
    // The first config must be read before the second load, which registers the same id without
    // the pass and so keeps grass.png.
    const BlockConfigClient& config = load("renderPass = 12,", quadTable(TopFace, "texture = 'grass.png',"));
    EXPECT_EQ(config.quads.at(0).texture, "white.png");
    EXPECT_EQ(load("", quadTable(TopFace, "texture = 'grass.png',")).quads.at(0).texture, "grass.png");
}

TEST_F(BlockQuadModel, AnIncompleteEntryKeepsTheCubeFacesAndTheQuadsBeforeIt)
{
    // Each case follows one good quad with an entry that cannot give four positions, in the long
    // "vertices" form, in the short "pos" form, or with no corners at all.
    const struct
    {
        const char* name;
        std::string secondQuad;
    } cases[] = {
        {"three corners", "{vertices = {{position = {x=0,y=0,z=0}}, {position = {x=1,y=0,z=0}}, "
                          "{position = {x=1,y=1,z=0}}}}"},
        {"corner without position", "{vertices = {{position = {x=0,y=0,z=0}}, {normal = {x=0,y=1,z=0}}, "
                                    "{position = {x=1,y=1,z=0}}, {position = {x=1,y=0,z=0}}}}"},
        {"three pos tables", "{pos = {{x=0,y=0,z=0}, {x=1,y=0,z=0}, {x=1,y=1,z=0}}}"},
        {"no corners at all", "{texture = 'a.png'}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const BlockConfigClient& config =
            load("texture = {'a.png'},", quadTable(TopFace, "subRenderPass = 3,") + "," + c.secondQuad);
        // The block falls back to its face textures, yet the first quad and its count in pass 3
        // are not rolled back.
        EXPECT_TRUE(config.usesFaceTextures);
        EXPECT_EQ(config.quads.size(), 1u);
        EXPECT_EQ(config.faceTextures[0], "a.png");
        EXPECT_EQ(config.subRenderPassCounts, (std::map<std::int32_t, std::int32_t>{{3, 1}}));
        EXPECT_EQ(config.lightOpacityS, 15);
    }
}

TEST_F(BlockQuadModel, AnEmptyListIsAModelWithoutQuadsAndANonTableEndsTheList)
{
    // An empty list still counts as a quad model, so the texture key beside it is not taken over
    // and the face names stay empty.
    EXPECT_FALSE(load("texture = {'a.png'},", "").usesFaceTextures);
    EXPECT_TRUE(blocks.config(1).faceTextures[0].empty());
    // The 7 ends the reading, so the good quad after it is dropped and one remains.
    EXPECT_EQ(load("", quadTable(TopFace) + ", 7, " + quadTable(TopFace)).quads.size(), 1u);
    // A _quads value that is no table acts as if the key were absent, unlike the empty list above.
    ASSERT_TRUE(blocks.load(2, "{_quads = 5, texture = {'b.png'}}"));
    EXPECT_TRUE(blocks.config(2).usesFaceTextures);
    EXPECT_EQ(blocks.config(2).faceTextures[0], "b.png");
}
