/*
 * Draws skinned and item renderables through their queues, plain and enchanted, and checks the GL
 * state each draw saw and the uniforms left in the shader program. A test prepares a pass with a
 * program and a vertex layout, queues pointers to local records, renders under a DrawStateRecorder
 * and then compares. The recorder tells the draws apart, while a uniform can only be read after
 * the render and so shows the last value set. The frame values of the fixture, fog and
 * first-person matrix among them, are what the passes are expected to hand on.
 */
#include "TessPassFixtures.h"

#include "engine/scene/Camera.h"
#include "engine/tesspass/EnchantItemRenderQueue.h"
#include "engine/tesspass/EnchantSkinedRenderQueue.h"
#include "engine/tesspass/TessVertexLayouts.h"

#include <array>

namespace ZEPH
{
namespace
{

// Compares as many values as actual holds, so expected must point to at least that many. The
// tolerance is 1e-4 up to a magnitude of 1 and grows with the value above it: an expected 50 may
// be off by 0.005.
void expectFloats(const std::vector<float>& actual, const float* expected, const char* what)
{
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f * std::max(1.0f, std::abs(expected[i]))) << what << "[" << i << "]";
}

class SkinedRenderQueueTest : public TessRenderableFactory
{
protected:
    void SetUp() override
    {
        TessRenderableFactory::SetUp();
        // All twelve fog values differ, so a swapped vector or component shows up in the
        // comparison.
        m_frame.fog[0] = {1, 2, 3, 4};
        m_frame.fog[1] = {5, 6, 7, 8};
        m_frame.fog[2] = {9, 10, 11, 12};
        // An uneven scale, so that leaving this matrix out or multiplying it in the wrong place
        // changes the product.
        m_frame.firstPersonMatrix.makeScale(Vector3(2.0f, 3.0f, 4.0f));
    }

    // A null texture gives 0, the name GL uses for no texture, so the result can be compared
    // directly with a recorded binding.
    GLuint nameOf(const Texture* texture) const { return texture != nullptr ? texture->getDeviceName() : 0; }
};

TEST_F(SkinedRenderQueueTest, TheFirstRenderableBindsItsTextureAndOnlyAChangeRebindsIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* a = texture({0xFF0000FF});
    Texture* b = texture({0x00FF00FF});
    SkinedRenderQueue pass(0);
    prepare(pass, program("mcSkined_Solid"), TessVertexLayouts::skinned());
    // A null texture keeps the binding of the one before.
    SkinedRenderable first = skinned(1, a), same = skinned(1, a), none = skinned(1, nullptr), other = skinned(1, b);
    for (SkinedRenderable* renderable : {&first, &same, &none, &other})
        pass.addRenderable(renderable);
    {
        DrawStateRecorder recorder;
        pass.render(0, nullptr);
        ASSERT_EQ(recorder.draws().size(), 4u);
        // The third draw has no texture of its own and is expected to show a's name, not 0.
        const GLuint expected[] = {nameOf(a), nameOf(a), nameOf(a), nameOf(b)};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(recorder.draws()[i].unit0, expected[i]) << i;
    }
    // The renderer's cached names are read here, so later code that relies on this cache finds
    // both units empty.
    EXPECT_EQ(m_pRenderer->getCachedTextureName(0), 0u) << "unit 0 is unbound at the end";
    EXPECT_EQ(m_pRenderer->getCachedTextureName(1), 0u);

    // The next frame starts with the texture the last one ended with, and still binds it: the
    // pass forgets its last texture at the start.
    pass.clearRenderables();
    // The same renderable that ended the last frame. If the pass still took b for the bound
    // texture it would skip the bind and draw with unit 0 empty, since the unit was unbound in
    // between.
    pass.addRenderable(&other);
    DrawStateRecorder recorder;
    pass.render(0, nullptr);
    ASSERT_EQ(recorder.draws().size(), 1u);
    EXPECT_EQ(recorder.draws()[0].unit0, nameOf(b));
}

// Runs the same comparison over the skinned and the item pass, each with the first-person flag off
// and on.
TEST_F(SkinedRenderQueueTest, FirstPersonRenderablesTakeTheFirstPersonFrameAndTheOthersTheGivenMatrix)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Matrix4 given;
    given.makePerspectiveFov(0.9f, 1.5f, 0.5f, 50.0f);
    Matrix4 world;
    world.makeTranslation(Vector3(1.0f, -2.0f, -6.0f));
    const Color colour(0.25f, 0.5f, 0.75f, 1.0f);

    SkinedRenderQueue skinnedPass(0);
    prepare(skinnedPass, program("mcSkined_Solid"), TessVertexLayouts::skinned());
    ItemRenderQueue itemPass(0);
    prepare(itemPass, program("mcItem"), itemElements());
    SkinedRenderable skinnedRecord = skinned(1, texture({0xFFFFFFFF}));
    // The skinned record points to its world matrix, while the item record below holds a copy. The
    // local matrix must therefore outlive the skinned pass's renders.
    skinnedRecord.worldMatrix = &world;
    skinnedRecord.color = colour;
    ItemRenderable itemRecord = item(1, false);
    itemRecord.worldMatrix = world;
    itemRecord.color = colour;
    skinnedPass.addRenderable(&skinnedRecord);
    itemPass.addRenderable(&itemRecord);

    struct Case
    {
        const char* name;
        ShaderProgram* program;
        // Sets the flag on the record that is already queued and renders again. This works without
        // queueing anew because the pass was given the record's address.
        std::function<void(bool)> render;
    };
    const Case cases[] = {
        {"skinned", skinnedPass.getShaderProgram(),
         [&](bool firstPerson) {
             skinnedRecord.firstPerson = firstPerson;
             skinnedPass.render(0, &given);
         }},
        {"item", itemPass.getShaderProgram(),
         [&](bool firstPerson) {
             itemRecord.firstPerson = firstPerson;
             itemPass.render(0, &given);
         }},
    };
    for (const Case& c : cases)
    {
        for (const bool firstPerson : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (firstPerson ? " first person" : ""));
            c.render(firstPerson);
            // With row vectors the leftmost matrix applies first: first-person matrix, then world,
            // then the camera's second projection. The matrix given to render has no part in the
            // first-person result.
            const Matrix4 expected = firstPerson ? m_frame.firstPersonMatrix * world *
                                                       Camera::getActiveCamera()->getSecondProjectionMatrix()
                                                 : world * given;
            expectFloats(uniformValue(c.program, "matWVP", 16), expected.m, "matWVP");
            // The world matrix goes to the shader unchanged in both cases, so the first-person
            // matrix enters through matWVP alone.
            expectFloats(uniformValue(c.program, "matWorld", 16), world.m, "matWorld");
            expectFloats(uniformValue(c.program, "brightness", 4), &colour.r, "brightness");
            expectFloats(uniformValue(c.program, "fogParam[0]", 4), &m_frame.fog[0].x, "fogParam[0]");
            // First-person renderables get a default Vector4 in place of the third fog vector,
            // while the first fog vector is the frame's in both cases.
            const Vector4 thirdFog = firstPerson ? Vector4() : m_frame.fog[2];
            expectFloats(uniformValue(c.program, "fogParam[2]", 4), &thirdFog.x, "fogParam[2]");
        }
    }
}

TEST_F(SkinedRenderQueueTest, EnchantedSkinnedKindSixUsesTheSecondDepthStateAndKindFiveTheFirst)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EnchantSkinedRenderQueue pass;
    prepare(pass, program("mcSkined_Enchant"), TessVertexLayouts::skinned());
    pass.initDepthStencilState(DepthStencilState::DepthStencilDesc());
    DepthStencilState::DepthStencilDesc off;
    off.depthEnable = false;
    off.writeDepth = false;
    // The second state has the depth test off and the first one has it on, so the recorded
    // depthTest flag tells which of the two a draw used.
    pass.initSecondDepthStencilState(off);
    m_frame.enchantTextureMatrix1.makeTranslation(Vector3(0.5f, 0.0f, 0.0f));

    Texture* glint = texture({0x8040FFFF});
    SkinedRenderable sixth = skinned(1, glint), fifth = skinned(1, glint), sixthAgain = skinned(1, glint);
    sixth.kind = 6;
    fifth.kind = 5;
    sixthAgain.kind = 6;
    sixthAgain.atlasRect = Vector4(0.25f, 0.5f, 0.125f, 0.0625f);
    // The order six, five, six makes the pass switch to the first state and back again. A pass
    // that chose its state once would fail on the second or third draw.
    for (SkinedRenderable* renderable : {&sixth, &fifth, &sixthAgain})
        pass.addRenderable(renderable);

    DrawStateRecorder recorder;
    pass.render(0, nullptr);
    ASSERT_EQ(recorder.draws().size(), 3u);
    EXPECT_FALSE(recorder.draws()[0].depthTest);
    EXPECT_TRUE(recorder.draws()[1].depthTest);
    EXPECT_FALSE(recorder.draws()[2].depthTest);
    // The uniform still holds what the last draw set, hence the comparison with sixthAgain, the
    // one record given its own atlas rectangle here.
    expectFloats(uniformValue(pass.getShaderProgram(), "texAtlas", 4), &sixthAgain.atlasRect.x, "texAtlas");
    expectFloats(uniformValue(pass.getShaderProgram(), "matTexture1", 16), m_frame.enchantTextureMatrix1.m,
                 "matTexture1");
}

TEST_F(SkinedRenderQueueTest, ItemRecordsWithoutMeshAreSkippedAndEnchantedKindFourTestsNoDepth)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ItemRenderQueue plain(0);
    prepare(plain, program("mcItem"), itemElements());
    plain.initDepthStencilState(DepthStencilState::DepthStencilDesc());
    // Two quads, at six indices each, give the count of 12 checked below.
    ItemRenderable drawn = item(2, false);
    drawn.color = Color(0.5f, 0.5f, 0.5f, 1.0f);
    ItemRenderable meshless = item(0, false);
    // A colour of its own, so that a brightness uniform set for the skipped record would replace
    // the drawn one's and be noticed.
    meshless.color = Color(0.1f, 0.2f, 0.3f, 1.0f);
    plain.addRenderable(&drawn);
    plain.addRenderable(&meshless);

    EnchantItemRenderQueue enchanted;
    prepare(enchanted, program("mcItemEnchant"), TessVertexLayouts::enchantedItem());
    enchanted.initDepthStencilState(DepthStencilState::DepthStencilDesc());
    DepthStencilState::DepthStencilDesc off;
    off.depthEnable = false;
    enchanted.initSecondDepthStencilState(off);
    Texture* glint = texture({0xFFFFFFFF});
    // The record without a mesh stands between two that are drawn, so skipping it must neither end
    // the loop nor spoil the depth state of the one after it.
    ItemRenderable fourth = item(1, true), third = item(0, true), thirdDrawn = item(1, true);
    fourth.kind = 4;
    third.kind = 3;
    thirdDrawn.kind = 3;
    for (ItemRenderable* record : {&fourth, &third, &thirdDrawn})
    {
        record->texture = glint;
        enchanted.addRenderable(record);
    }

    // One recorder covers both passes: draw 0 belongs to the plain pass, draws 1 and 2 to the
    // enchanted one.
    DrawStateRecorder recorder;
    plain.render(0, nullptr);
    ASSERT_EQ(recorder.draws().size(), 1u);
    EXPECT_EQ(recorder.draws()[0].count, 12);
    // The record without mesh set no uniform either.
    const Color expectedBrightness = drawn.color;
    expectFloats(uniformValue(plain.getShaderProgram(), "brightness", 4), &expectedBrightness.r, "brightness");

    enchanted.render(0, nullptr);
    ASSERT_EQ(recorder.draws().size(), 3u);
    EXPECT_FALSE(recorder.draws()[1].depthTest);
    EXPECT_TRUE(recorder.draws()[2].depthTest);
    EXPECT_EQ(recorder.draws()[2].unit0, glint->getDeviceName());
    // Skipping a record without a mesh is a normal case and logs nothing.
    EXPECT_EQ(loggedProblems(), std::vector<std::string>());
}

// The enchanted pass binds every mesh by its own layout: the declared 32 bytes, or the item
// meshes' 36 with their colour before the texture coordinate. A stride of no known layout is
// logged once and not drawn.
TEST_F(SkinedRenderQueueTest, EnchantedItemMeshesAreBoundByTheirOwnLayout)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EnchantItemRenderQueue pass;
    prepare(pass, program("mcItemEnchant"), TessVertexLayouts::enchantedItem());
    // The second input, for meshes with a colour, must exist after the preparation; the 36-byte
    // case below depends on it.
    ASSERT_NE(pass.getColouredRenderInput(), nullptr);
    Texture* glint = texture({0xFFFFFFFF});

    struct Case
    {
        std::uint32_t stride;
        bool drawn;
        GLint texCoordOffset;
    };
    // The offset is what comes before the texture coordinate: six floats make 24 bytes, and a
    // 4-byte colour after them makes 28. Adding the two floats of the coordinate gives the strides
    // 32 and 36.
    const Case cases[] = {{32, true, 24}, {36, true, 28}, {28, false, 0}, {40, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stride);
        VertexWriter vertices;
        for (const auto& [x, y, u, v] : {std::array{-0.5f, -0.5f, 0.0f, 0.0f}, {0.0f, -0.5f, 1.0f, 0.0f},
                                         {0.0f, 0.5f, 1.0f, 1.0f}, {-0.5f, 0.5f, 0.0f, 1.0f}})
        {
            vertices.floats({x, y, 0.0f, 0.0f, 0.0f, 1.0f});
            // The 28 and 40 cases also write 32-byte vertices. Their stride is merely declared,
            // and as they aren't drawn the bytes are not read with it.
            if (c.stride == 36)
                vertices.rgba(0xFF2040E0);
            vertices.floats({u, v});
        }
        // The fixture keeps the mesh, because the record holds just a pointer to it.
        m_meshes.push_back(std::make_unique<ItemRenderMesh>());
        ItemRenderMesh& mesh = *m_meshes.back();
        mesh.quadCount = 1;
        mesh.vertexBuffer = vertexBuffer(vertices.bytes());
        mesh.setStride(c.stride);
        mesh.indexBuffer = quadIndices(1, false);
        ItemRenderable record;
        record.mesh = &mesh;
        record.kind = 3;
        record.texture = glint;
        pass.clearRenderables();
        pass.addRenderable(&record);

        DrawStateRecorder recorder;
        pass.render(0, nullptr);
        ASSERT_EQ(recorder.draws().size(), c.drawn ? 1u : 0u);
        // Without a draw the attribute pointers would still be those of an earlier case, so there
        // is nothing to compare.
        if (!c.drawn)
            continue;
        // Linked by the first draw.
        const GLint texCoord = pass.getShaderProgram()->getAttribLocation("inTexCoord");
        const GLint position = pass.getShaderProgram()->getAttribLocation("inPosition");
        ASSERT_GE(texCoord, 0);
        ASSERT_GE(position, 0);
        GLint stride = 0;
        glGetVertexAttribiv(GLuint(position), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        EXPECT_EQ(stride, GLint(c.stride));
        void* offset = nullptr;
        // For an attribute sourced from a buffer, GL returns the byte offset into that buffer as a
        // pointer.
        glGetVertexAttribPointerv(GLuint(texCoord), GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(offset), std::uintptr_t(c.texCoordOffset));
    }
    const std::vector<std::string> logged = loggedProblems();
    // Two strides were refused but one line is logged. It names 28 because that case comes before
    // 40 in the table.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no vertex layout of 28 bytes"), std::string::npos) << logged[0];
}
}
}
