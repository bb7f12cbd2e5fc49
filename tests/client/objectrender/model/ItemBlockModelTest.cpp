/*
 * Builds item block models from a block configuration, reads their vertices back as raw bytes, and
 * draws them through the object render manager to see which batches and stud calls result.
 * Building a model already runs the tessellate hook, so the hook, the render settings and the
 * configuration have to be in place before the constructor is called. The hooks are static state
 * shared by all models: the fixture installs them, some tests replace them, and the end of a
 * BlockTessellatorHook clears them. The draws that are expected to succeed stand between
 * beginRender and endRender of the manager.
 */
#include "client/objectrender/model/ItemBlockModel.h"
#include "tests/client/objectrender/ObjectRenderTestSupport.h"
#include "tests/client/objectrender/model/BlockTessellatorHook.h"
#include "tests/client/objectrender/LoggedLines.h"

#include "client/block/BlockConfigClient.h"
#include "client/objectrender/PackMassRenderable.h"
#include "client/textureatlas/TextureAtlas.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using QUADRON::ItemBlockModel;

// An atlas holding one sprite and the given texture.
class BlockAtlas : public QUADRON::TextureAtlas
{
public:
    BlockAtlas(const char* sprite, ZEPH::Texture* texture) : TextureAtlas("blocks")
    {
        // The index 0 refers to the sprite appended on the next line, so the two lines belong
        // together.
        m_spriteIndex[sprite] = 0;
        m_sprites.emplace_back().name = sprite;
        m_pTexture = texture;
    }
    // The texture is only lent to this atlas. Clearing the pointer leaves the base destructor,
    // which runs next, no texture to deal with.
    ~BlockAtlas() override { m_pTexture = nullptr; }
};

// One vertex as the model stores it: 12 bytes of position, 12 of normal, 4 of colour, 8 of texture
// coordinates and 4 of index make 40 bytes without padding.
struct Vertex
{
    float position[3];
    float normal[3];
    std::uint32_t colour;
    float uv[2];
    float index;
};
// The copy below depends on equal sizes. Only the size is checked, so a new order of the fields in
// the model has to be followed here by hand.
static_assert(sizeof(Vertex) == ItemBlockModel::VertexStride);

std::vector<Vertex> verticesOf(const ItemBlockModel& model)
{
    std::vector<Vertex> vertices(std::size_t(model.getQuadCount()) * 4);
    // A model without quads gives an empty vector, whose data pointer may be null, and memcpy must
    // not be given a null pointer even for zero bytes.
    if (!vertices.empty())
        std::memcpy(vertices.data(), model.getVertices(), vertices.size() * sizeof(Vertex));
    return vertices;
}

class ItemBlockModelTest : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        ObjectRenderTest::SetUp();
        ZEPH::BlockVertexLayoutChoice::fix(2);
        // With version 2 the texture is taken from the block's atlas; with version 3, which one
        // test sets, it is the block's own.
        root->getRenderSettings().world().glesVersion = 2;
        stone.id = 7;
        // The name has to be that of the sprite in the atlas below.
        stone.faceTextures.fill("stone.png");
        stone.textureAtlas = &blocks;
    }

    // Declared before the other members, so the hook is installed before any test builds a model
    // and is removed after the block and its atlas are gone.
    BlockTessellatorHook tessellator;
    BlockAtlas blocks{"stone.png", &atlas};
    QUADRON::BlockConfigClient stone;
};

TEST_F(ItemBlockModelTest, AFullCubeLiesOnTheFacesOfTheCentredBoxWithEachQuadsOwnNormal)
{
    ItemBlockModel model(stone);
    // Fatal, because the loop below reads 24 vertices without looking at the size again.
    ASSERT_EQ(model.getQuadCount(), 6);
    EXPECT_EQ(model.getTexture(), &atlas);
    const std::vector<Vertex> vertices = verticesOf(model);
    int facesSeen = 0;
    for (int quad = 0; quad < 6; ++quad)
    {
        SCOPED_TRACE(quad);
        const Vertex* v = &vertices[std::size_t(quad) * 4];
        // The normal of the first, second and fourth corner, found here again.
        float e1[3], e2[3], n[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            e1[axis] = v[1].position[axis] - v[0].position[axis];
            e2[axis] = v[3].position[axis] - v[0].position[axis];
        }
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        int axis = -1;
        for (int a = 0; a < 3; ++a)
            if (std::fabs(std::fabs(n[a] / length) - 1.0f) < 1e-6f)
                axis = a;
        // Fatal as well: an axis of -1 would index in front of the arrays.
        ASSERT_NE(axis, -1) << "the quad does not face along an axis";
        // The face the quad lies on: the one its normal points out of.
        const float side = n[axis] > 0.0f ? 1.0f : 0.0f;
        // The box runs from -0.5 to 0.5 in x and z but from 0 to 1 in y. A normal along +x gives
        // side 1 and plane 0.5, one along -y gives side 0 and plane 0.
        const float plane = axis == 1 ? side : side - 0.5f;
        // Two bits for each axis, the lower one for the negative side: the top face has axis 1 and
        // side 1 and sets bit 3.
        facesSeen |= 1 << (axis * 2 + int(side));
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_FLOAT_EQ(v[corner].position[axis], plane);
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_FLOAT_EQ(v[corner].normal[a], n[a] / length);
                const float low = a == 1 ? 0.0f : -0.5f;
                EXPECT_GE(v[corner].position[a], low);
                EXPECT_LE(v[corner].position[a], low + 1.0f);
            }
            EXPECT_EQ(v[corner].index, 0.0f);
        }
    }
    // Six quads can fill six bits only if each face appears exactly once.
    EXPECT_EQ(facesSeen, 0x3F);

    // The model holds its texture counted, for as long as it lives.
    const std::int32_t references = atlas.getRefCount();
    {
        ItemBlockModel second(stone);
        EXPECT_EQ(atlas.getRefCount(), references + 1);
    }
    EXPECT_EQ(atlas.getRefCount(), references);
}

TEST_F(ItemBlockModelTest, SixtyOneDrawsOfOneModelInAFrameTakeTwoBatches)
{
    ItemBlockModel model(stone);
    manager->beginRender();
    const std::uint64_t before = manager->getRenderablesMade();
    ZEPH::Matrix4 world = ZEPH::Matrix4::IDENTITY;
    for (int item = 0; item < 61; ++item)
    {
        // The x of the move is the item's number, 0 to 60, so a matrix found in a batch tells
        // which draw it came from.
        world.setTranslation(ZEPH::Vector3(float(item), 0.0f, 0.0f));
        ASSERT_TRUE(model.render(0xFFFFFFFFu, world, nullptr, false, false, false));
    }
    EXPECT_EQ(manager->getRenderablesMade() - before, 2u);
    // Asking with the same key gives the batch that is still open. The first one took 60 items, so
    // one is left for this one.
    QUADRON::PackMassRenderable* open = manager->getPackMassRenderable(&atlas, 3, 6, 0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->getItemCount(), 1);
    // The 61st item's matrix is the first of the second batch.
    EXPECT_FLOAT_EQ(open->getItemMatrices()[0].w, 60.0f);
    // The first person draws into a batch of its own kind and pass.
    ASSERT_TRUE(model.render(0xFFFFFFFFu, world, nullptr, true, false, false));
    QUADRON::PackMassRenderable* hand = manager->getPackMassRenderable(&atlas, 7, 6, 1);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getItemCount(), 1);
    manager->endRender();
}

TEST_F(ItemBlockModelTest, TheDrawColourIsTheGivenColourTimesTheBlocks)
{
    stone.color = ZEPH::Color(0.5f, 1.0f, 1.0f, 1.0f);
    ItemBlockModel model(stone);
    manager->beginRender();
    // The given colour has alpha highest and blue lowest, while the vertices have red lowest, so
    // red and blue change places. The draw writes the colour into the model's vertices, which is
    // why they are read after it.
    ASSERT_TRUE(model.render(0x80FF8000u, ZEPH::Matrix4::IDENTITY, nullptr, false, false, false));
    // Red lowest: red 0x80 (0xFF halved), green 0x80, blue 0, alpha 0x80.
    EXPECT_EQ(verticesOf(model)[0].colour, 0x80008080u);
    manager->endRender();
}

TEST_F(ItemBlockModelTest, AMissingTextureIsLoggedAndTheBlockBecomesADebugCube)
{
    ZEPH::MessageRecorder recorder;
    stone.textureAtlas = nullptr;
    QUADRON::BlockConfigClient seen;
    // Takes the place of the fixture's hook to note the face names as the tessellator receives
    // them, then passes the work on so that the quads are still made. It holds a local by
    // reference, so it must not be called after the test body.
    QUADRON::ItemBlockModel::blockHooks().tessellate = [&](const QUADRON::BlockConfigClient& config,
                                                           ZEPH::TessRenderable& into) {
        seen.faceTextures = config.faceTextures;
        QUADRON::ItemBlockTessellator::tessellate(config, into);
    };
    ItemBlockModel model(stone);
    EXPECT_EQ(countLogged(recorder, "ItemBlockModel block texture is null id:7"), 1);
    EXPECT_EQ(model.getQuadCount(), 6);
    for (const ZEPH::String& face : seen.faceTextures)
        EXPECT_EQ(face, "debug.png");
    // With texture arrays the block's own texture counts, not its atlas.
    root->getRenderSettings().world().glesVersion = 3;
    stone.textureAtlas = &blocks;
    // The new id makes the second message differ from the first, so each can be counted as exactly
    // one.
    stone.id = 8;
    ItemBlockModel arrays(stone);
    EXPECT_EQ(countLogged(recorder, "ItemBlockModel block texture is null id:8"), 1);
}

TEST_F(ItemBlockModelTest, ABlockWithoutQuadsNeverDrawsAndStudsGoToTheirPass)
{
    QUADRON::ItemBlockModel::blockHooks().tessellate = [](const QUADRON::BlockConfigClient&, ZEPH::TessRenderable&) {};
    ItemBlockModel empty(stone);
    EXPECT_EQ(empty.getQuadCount(), 0);
    EXPECT_FALSE(empty.render(0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY, nullptr, false, false, false));

    // Puts the real tessellator back over the empty one. Its end clears all hooks, including the
    // stud hook set below, which refers to locals of this test.
    BlockTessellatorHook tessellate;
    std::vector<std::pair<std::int32_t, std::int32_t>> studs;
    ZEPH::Matrix4 lastMatrix;
    QUADRON::ItemBlockModel::blockHooks().addStudMesh = [&](std::int32_t id, const ZEPH::Matrix4& matrix,
                                                            std::int32_t pass) {
        studs.emplace_back(id, pass);
        lastMatrix = matrix;
    };
    ZEPH::Camera camera(0, false);
    camera.update();
    ItemBlockModel plain(stone);
    // Set between the two constructions: the plain model adds no stud although the flag is on by
    // the time it draws, so the flag counts as it was when the model was built.
    stone.hasStud = true;
    ItemBlockModel studded(stone);
    manager->beginRender();
    ZEPH::Matrix4 world = ZEPH::Matrix4::IDENTITY;
    world.setTranslation(ZEPH::Vector3(2.0f, 3.0f, 4.0f));
    plain.render(0xFFFFFFFFu, world, &camera, false, false, false);
    studded.render(0xFFFFFFFFu, world, &camera, false, false, false);
    studded.render(0xFFFFFFFFu, world, &camera, true, false, false);
    manager->endRender();
    // Three draws give two entries: none from the plain model, then pass 0 for the world and pass
    // 1 for the first person.
    EXPECT_EQ(studs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 0}, {7, 1}}));
    // The block's corner (0, 0, 0) sits at the centred model's (-0.5, 0, -0.5).
    ZEPH::Matrix4 expected = ZEPH::Matrix4::IDENTITY;
    expected.setTranslation(ZEPH::Vector3(1.5f, 3.0f, 3.5f));
    // Vectors are rows, so the factors apply from left to right: the move, the stored matrix, then
    // the projection. The matrix compared is that of the last draw, the one in first person.
    expected = ZEPH::Matrix4::multiply(expected, tess->storedMatrices[0]);
    expected = ZEPH::Matrix4::multiply(expected, camera.getSecondProjectionMatrix());
    EXPECT_TRUE(lastMatrix.equals(expected));
}
}
