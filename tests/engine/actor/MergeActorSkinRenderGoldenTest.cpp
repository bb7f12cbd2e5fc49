// Three members drawn by one merged draw against the same pose drawn by three skinned entities,
// and against a Python model of the one-bone quad's coverage.
#include "tests/engine/model/ModelEntityTestSupport.h"
#include "tests/engine/model/SkinedEntityTestSupport.h"
#include "tests/support/RunPython.h"

#include "engine/actor/MergeActorSkinRender.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/model/SkinedEntity.h"

#include <fstream>
#include <sstream>

namespace ZEPH
{
namespace
{
using namespace SkinedEntityTestSupport;

// Every covered pixel comes out white, so the red channel alone tells coverage.
constexpr const char* kFlatPixel =
    "#version 300 es\nprecision highp float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
// The merged program's transform as the engine's: one bone's three rows, then the instance's world
// matrix and the view-projection.
constexpr const char* kMergedVertex =
    "#version 300 es\nin vec3 inPosition;\nin vec3 inTexCoord;\nin vec4 inBlendIndices;\n"
    "uniform vec4 boneMatRows[3];\nuniform mat4 merge_worldProj[20];\nuniform mat4 merge_viewProj;\n"
    "void main() { int b = 3 * int(inBlendIndices.x + 0.5); vec4 p = vec4(inPosition, 1.0);\n"
    "  vec4 skinned = vec4(dot(boneMatRows[b], p), dot(boneMatRows[b + 1], p), dot(boneMatRows[b + 2], p), 1.0);\n"
    "  gl_Position = merge_viewProj * merge_worldProj[int(inTexCoord.z + 0.5)] * skinned; }\n";
// The one-bone quad's coverage: a square of half-side HALF at each centre moved by the bone.
constexpr const char* kCoverageModel =
    "import sys\n"
    "size, half, dy = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])\n"
    "centres = [float(c) for c in sys.argv[4:]]\n"
    "out = []\n"
    "for row in range(size):\n"
    "    y = (row + 0.5) / size * 2 - 1\n"
    "    for column in range(size):\n"
    "        x = (column + 0.5) / size * 2 - 1\n"
    "        hit = any(c - half <= x < c + half and dy - half <= y < dy + half for c in centres)\n"
    "        out.append(\"1\" if hit else \"0\")\n"
    "print(\" \".join(out))\n";

// Squares of side 0.25 with centres 0.5 apart never touch: they span -0.625 to -0.375, -0.125 to
// 0.125 and 0.375 to 0.625. The lift places them from 0.125 to 0.375 in y, so a draw that ignores
// the bone misses the expected rows.
constexpr float kHalf = 0.125f;
constexpr float kLift = 0.25f;
const float kCentres[3] = {-0.5f, 0.0f, 0.5f};

// An unreadable file gives an empty string, which the caller notices when its search for the
// placement text fails.
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A quad on bone 0 around the origin; its corners are the last four of the vertices, after
// unused ones.
std::unique_ptr<SkinnedMesh> quadMesh(std::uint16_t unused = 0)
{
    auto mesh = std::make_unique<SkinnedMesh>("quad.skin");
    SkinnedMesh empty("empty.skin");
    // Appending an empty mesh leaves a sub-mesh 0, which is then filled by hand.
    mesh->appendStaticMesh(&empty, 0, {});
    SubMesh& subMesh = *mesh->getSubMesh(0);
    subMesh.allocate(52, unused + 4u, 2, 6);
    const float corners[4][2] = {{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}};
    for (std::size_t v = 0; v < 4; ++v)
    {
        const SkinVertex vertex{{corners[v][0], corners[v][1], 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}};
        // Only the corners are written, after the unused vertices; with 3400 of these the quad is
        // vertices 3400 to 3403, and the indices start there as well.
        std::memcpy(subMesh.vertexData() + (unused + v) * 52, &vertex, 52);
    }
    const std::uint16_t u = unused;
    const std::uint16_t indices[6] = {u, std::uint16_t(u + 1), std::uint16_t(u + 2), u, std::uint16_t(u + 2),
                                      std::uint16_t(u + 3)};
    std::memcpy(subMesh.indexData(), indices, sizeof(indices));
    subMesh.m_bonePalette = {0};
    subMesh.createGPUBuffers();
    return mesh;
}
}

// Draws into the base fixture's target and compares the pixels read back. The merged program has
// to exist under its name before a render is prepared, so SetUp registers it, and it does so only
// when there is a renderer.
class MergeActorSkinRenderGoldenTest : public ModelEntityTest
{
protected:
    void SetUp() override
    {
        ModelEntityTest::SetUp();
        if (m_pRenderer != nullptr)
            // The program the merged entity switches its clone to, by its name.
            templateMaterial("SkinedMeshForMergeActorLow", kMergedVertex, kFlatPixel);
    }

    // The three members merged, posed by the rows, at the nodes' matrices.
    std::vector<std::vector<std::uint8_t>> drawMerged(MergeActorSkinRender& render, const Vector4* rows,
                                                      std::int32_t bones,
                                                      const std::vector<std::unique_ptr<SceneNode>>& nodes)
    {
        // Runs the frame by hand in the order the render needs: reset, bone rows, one matrix for
        // each node, then the buffers for that count. The draw calls the entity directly instead
        // of submitting the render, so the matrices are copied over here.
        MergeActorSkinEntity* merged = render.getSkinEntity();
        render.resetFrame();
        render.setBoneMatrices(rows, bones);
        for (const auto& node : nodes)
            render.appendInstanceMatrix(node->getWorldMatrix());
        render.bindFrameBuffers();
        // std::copy does not grow its target; the entity's array must already hold as many entries
        // as there are members.
        std::copy(render.getInstanceMatrices().begin(), render.getInstanceMatrices().end(),
                  merged->instanceMatrices().begin());
        // With the identity, node positions are clip coordinates and can be compared with the
        // model, which works from -1 to 1.
        merged->viewProjection() = Matrix4::IDENTITY;
        beginTarget();
        merged->render();
        return targetPixels();
    }

    // Compares the pixels with the script's output, one 0 or 1 for each pixel, row by row from y =
    // -1 upwards. A pixel counts when its centre lies in a square; at a size of 64, for example,
    // rows 36 to 43 would be the covered ones. The assertions end this helper only, not the
    // calling test.
    void expectModelCoverage(const std::vector<std::vector<std::uint8_t>>& pixels)
    {
        std::ostringstream arguments;
        arguments << Size << ' ' << kHalf << ' ' << kLift;
        for (float centre : kCentres)
            arguments << ' ' << centre;
        std::istringstream model(TestSupport::runPython(kCoverageModel, arguments.str()));
        for (std::size_t i = 0; i < pixels.size(); ++i)
        {
            int expected = -1;
            ASSERT_TRUE(model >> expected) << "the model printed too little";
            ASSERT_EQ(pixels[i][0] > 127 ? 1 : 0, expected) << "pixel " << i % Size << ", " << i / Size;
        }
    }

    static std::vector<std::unique_ptr<SceneNode>> memberNodes()
    {
        std::vector<std::unique_ptr<SceneNode>> nodes;
        for (float centre : kCentres)
        {
            nodes.push_back(std::make_unique<SceneNode>());
            nodes.back()->setLocalPosition(Vector3(centre, 0, 0));
        }
        return nodes;
    }
};

TEST_F(MergeActorSkinRenderGoldenTest, ThreeMergedMembersMatchThreeSkinnedEntitiesAndTheModel)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    // The engine's skinning probe, placed as the mesh programs place a vertex: matWVP times it.
    std::string skinVertex = fileText(std::string(PELORIN_ENGINE_SHADERS) + "/tesselator_skin.vs");
    const std::string rowPlacement = "vec4(skinned(vec4(inPosition, 1.0)), 1.0) * matWVP";
    // Checked before the replacement, because replace() throws when the position is npos.
    ASSERT_NE(skinVertex.find(rowPlacement), std::string::npos);
    skinVertex.replace(skinVertex.find(rowPlacement), rowPlacement.size(),
                       "matWVP * vec4(skinned(vec4(inPosition, 1.0)), 1.0)");
    const Ref<Material> skin = templateMaterial("MergeGoldenSkin", skinVertex.c_str(), kFlatPixel);
    auto skeleton = makeSkeleton(1);
    PoseBlender blender(skeleton.get());
    blender.pose(0, glm::quat(1, 0, 0, 0), {0, kLift, 0});
    auto mesh = quadMesh();

    const auto nodes = memberNodes();
    // The three differ only in their nodes; mesh, skeleton, material and blender are shared, as a
    // merged draw shares them.
    std::vector<std::unique_ptr<SkinedEntity>> members;
    for (const auto& node : nodes)
    {
        members.push_back(std::make_unique<SkinedEntity>(node.get()));
        SkinedEntity& member = *members.back();
        member.setSkeleton(skeleton.get());
        member.setSkinMeshes(mesh.get(), nullptr, nullptr);
        member.setMaterial(skin);
        member.setRenderType(2);
        member.createRenderable(false, true);
        member.setAnimBlender(&blender);
    }
    const Matrix4 identity = Matrix4::IDENTITY;
    beginTarget();
    for (auto& member : members)
    {
        // Has to run before drawMerged is given the bone rows of members[0], so that both pictures
        // show the same pose.
        member->updateSkinFrame(&identity);
        member->render();
    }
    // Read now, as drawMerged begins the target anew.
    const auto separate = targetPixels();

    MergeActorSkinRender render(mesh.get(), members[0].get(), 20);
    render.setSkeleton(skeleton.get());
    render.prepare();
    ASSERT_TRUE(render.isPrepared());
    MergeActorSkinEntity* merged = render.getSkinEntity();
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->getRenderables().size(), 1u) << "one draw for the sub-mesh";
    const auto together = drawMerged(render, members[0]->getBoneRows(), members[0]->getBoneCount(), nodes);

    ASSERT_EQ(separate.size(), together.size());
    std::size_t lit = 0;
    for (std::size_t i = 0; i < separate.size(); ++i)
    {
        for (std::size_t c = 0; c < 4; ++c)
            ASSERT_LE(std::abs(int(separate[i][c]) - int(together[i][c])), 1) << "pixel " << i << " channel " << c;
        // Two blank pictures would match as well, so some pixels have to be lit.
        lit += together[i][0] > 127 ? 1 : 0;
    }
    EXPECT_GT(lit, 0u);

    expectModelCoverage(together);
}

// Copies of more than 65,536 vertices in all: 32-bit indices, drawn as such.
TEST_F(MergeActorSkinRenderGoldenTest, CopiesPastSixteenBitIndicesDrawTheirOwnVertices)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    auto skeleton = makeSkeleton(1);
    auto mesh = quadMesh(3400);
    // The bone's three rows written out: the second adds 0.25 to y, so a corner at -0.125 comes to
    // 0.125.
    const Vector4 lifted[3] = {{1, 0, 0, 0}, {0, 1, 0, kLift}, {0, 0, 1, 0}};
    SkinedEntity source;
    source.setMaterial(templateMaterial("MergeGoldenSource", kMergedVertex, kFlatPixel));
    source.setRenderType(2);
    MergeActorSkinRender render(mesh.get(), &source, 20);
    render.setSkeleton(skeleton.get());
    render.prepare();
    // 3404 vertices times 20 copies are 68080, past 65536. The three copies drawn reach only index
    // 10211, so what the picture shows is that the buffer is bound with its 32-bit width; read as
    // 16-bit, the indices would pick other vertices.
    ASSERT_EQ(render.getSubMeshInfos()[0].indexSize, 4u);
    ASSERT_EQ(render.getSkinEntity()->getRenderables().size(), 1u);
    expectModelCoverage(drawMerged(render, lifted, 1, memberNodes()));
}
}
