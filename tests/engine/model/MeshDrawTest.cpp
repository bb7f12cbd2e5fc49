/*
 * Covers two ways from mesh data to the renderer. The first test loads a quad from a memory
 * stream, draws it from its sub-mesh's buffers into a small target and compares each pixel with
 * values computed from its position, then repeats the draw with half floats. The second builds a
 * decal from a CSG side and follows it into the part batch renderer, which collects it in a row
 * instead of drawing it at once.
 */
#include "tests/engine/model/MeshStreamFixture.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/model/DecalRenderable.h"
#include "engine/model/SubMesh.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
namespace
{
// Half the quad's side in clip space. Being below 1, it leaves a border in which the clear colour
// can be checked.
constexpr float kQuadEdge = 0.75f;

class MeshDrawTest : public ScenePassTest
{
protected:
    // The quad drawn from its sub-mesh's buffers with the texture coordinates as colour; the
    // pixels of the target, row by row.
    std::vector<std::uint8_t> drawQuad(bool halfFloat)
    {
        Mesh mesh("quad.mesh");
        // Set before the mesh is prepared and loaded, so the choice is in place whichever of the
        // two steps builds the vertex data.
        mesh.setHalfFloat(halfFloat);
        EXPECT_TRUE(mesh.prepareFromStream(meshMemoryStream(clipQuadMeshBytes(kQuadEdge)), false));
        EXPECT_TRUE(mesh.load());
        const SubMesh& subMesh = *mesh.getSubMesh(0);
        EXPECT_NE(subMesh.getVertexBuffer(), nullptr);
        static const char* vertex = "#version 300 es\nin vec3 inPosition;\nin vec2 inTexCoord;\nout vec2 uv;\n"
                                    "void main() { uv = inTexCoord; gl_Position = vec4(inPosition, 1.0); }\n";
        // Alpha 1 marks a drawn pixel against the cleared alpha of 0, and the fixed blue shows
        // that the colour comes from this program.
        static const char* pixel = "#version 300 es\nprecision highp float;\nin vec2 uv;\nout vec4 fragColor;\n"
                                   "void main() { fragColor = vec4(uv, 0.5, 1.0); }\n";
        ShaderProgram* program = ShaderProgramManager::current()->createShaderProgramFromSource("MeshDrawUV", vertex, pixel);
        Material* material = colourMaterial(Color(0, 0, 0, 1), false);
        material->setShaderProgram(program->getName());
        // The input is made from both the vertex declaration and the program, because it has to
        // match the buffer's layout to the shader's attributes.
        std::unique_ptr<RenderInput> input(m_pRenderer->createRenderInput(subMesh.getDeclaration(), program));
        input->setBuffers(subMesh.getVertexBuffer(), subMesh.getVertexStride(), subMesh.getIndexBuffer(),
                          subMesh.getIndexSize());
        input->indexCount = subMesh.getIndexCount();
        Renderable renderable(nullptr);
        renderable.renderInput = input.get();
        renderable.setMaterial(material);
        beginTarget();
        renderable.render(*m_pRenderer);
        std::vector<std::uint8_t> pixels;
        for (std::int32_t y = 0; y < Size; ++y)
            for (std::int32_t x = 0; x < Size; ++x)
            {
                const std::vector<std::uint8_t> one = pixelAt(x, y);
                pixels.insert(pixels.end(), one.begin(), one.end());
            }
        // The unique_ptr owns the input, so the renderable gives up its raw pointer before either
        // is destroyed.
        renderable.renderInput = nullptr;
        return pixels;
    }
};
}

TEST_F(MeshDrawTest, AQuadIsDrawnFromItsSubMeshBuffersAndTheSameWithHalfFloats)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::vector<std::uint8_t> full = drawQuad(false);
    // The golden: outside the quad the clear colour, inside the interpolated coordinates.
    for (std::int32_t y = 0; y < Size; ++y)
        for (std::int32_t x = 0; x < Size; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            // Takes the pixel's centre, where the rasteriser samples. With a Size of 8, x = 0
            // would give 0.5 / 8 * 2 - 1 = -0.875, outside the quad, and x = 1 gives -0.625,
            // inside.
            const float ndcX = (float(x) + 0.5f) / Size * 2.0f - 1.0f;
            const float ndcY = (float(y) + 0.5f) / Size * 2.0f - 1.0f;
            const std::uint8_t* at = &full[std::size_t(y * Size + x) * 4];
            if (std::fabs(ndcX) > kQuadEdge || std::fabs(ndcY) > kQuadEdge)
            {
                EXPECT_EQ(at[3], 0);
                continue;
            }
            // Maps -0.75..0.75 onto 0..255: the centre gives 127.5 and -0.625 gives 21.25. The
            // tolerance of 2 allows for interpolation and rounding.
            EXPECT_NEAR(at[0], (ndcX + kQuadEdge) / (2 * kQuadEdge) * 255.0f, 2.0f);
            EXPECT_NEAR(at[1], (ndcY + kQuadEdge) / (2 * kQuadEdge) * 255.0f, 2.0f);
            // 0.5 * 255 is 127.5, which may be stored as 127 or 128.
            EXPECT_NEAR(at[2], 128, 1);
        }
    const std::vector<std::uint8_t> half = drawQuad(true);
    // Stops the test on a size mismatch, since the loop below indexes both vectors with one
    // counter.
    ASSERT_EQ(half.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i)
        EXPECT_NEAR(half[i], full[i], 2) << "byte " << i;
}
}

namespace ZEPH
{
TEST_F(MeshDrawTest, ADecalFollowsItsNodeIntoThePartBatchRenderersFirstRow)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The decal's render call reaches this singleton, so it must exist before the first draw. It
    // is destroyed at the end so that the next test starts without it.
    PartBatchRenderer* batch = Singleton<PartBatchRenderer>::create();
    Mesh mesh("decal.csg");
    Mesh::CSGSideInfo side;
    side.side = 4;
    side.color[0] = 1.0f;
    side.flag = 2;
    ASSERT_EQ(mesh.addCSGSubMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, "", side, {}), 0);
    SceneNode node;
    DecalRenderable decal(*mesh.findSideSubMeshes(4)->front(), &node);
    EXPECT_EQ(decal.kind, Renderable::KindDecal);
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), so the normal follows
    // the winding of the corners.
    EXPECT_EQ(decal.getFaceNormal(), Vector3(0, 0, 1));
    EXPECT_EQ(decal.getFaceColor(), Vector3(1, 0, 0));
    EXPECT_EQ(decal.getCSGFlag(), 2);

    // A decal without a node has no place in the world, so rendering it must leave the batch
    // empty.
    DecalRenderable unplaced(*mesh.getSubMesh(0), nullptr);
    unplaced.render(*m_pRenderer);
    EXPECT_TRUE(batch->getRow(0).empty());
    decal.render(*m_pRenderer);
    ASSERT_EQ(batch->getRow(0).size(), 1u);
    // The batch keeps the decal's address, so a queued decal has to stay alive until the batch is
    // done with it.
    EXPECT_EQ(batch->getRow(0).begin()->second.front().renderable, &decal);
    decal.ownDraw = true;
    decal.render(*m_pRenderer);
    EXPECT_EQ(batch->getRow(0).begin()->second.size(), 1u) << "its own draw leaves the batch alone";
    Singleton<PartBatchRenderer>::destroy();
}
}
