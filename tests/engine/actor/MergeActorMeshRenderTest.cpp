/*
 * Checks how a merged render repeats the geometry of one mesh 20 times and how it binds those
 * copies for a frame. The first tests call initVertexData alone and read the copied vertices and
 * indices from memory; the drawing tests call prepare, which also makes the GPU buffers. A frame
 * then runs in a fixed order: resetFrame, one appendInstanceMatrix for each member,
 * bindFrameBuffers. The number of matrices taken picks the index buffer, so a draw covers just the
 * copies in use.
 */
#include "tests/engine/actor/MergeActorRenderTestSupport.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include "engine/actor/MergeActorStaticMeshRender.h"
#include "engine/model/MergeActorStaticMeshEntity.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace ZEPH
{
namespace
{
using namespace MergeActorRenderTestSupport;
using SkinRender = RecordingRender<SkinVertexInfo>;
using StaticRender = RecordingRender<StaticMeshVertexInfo>;

// Text looked for in the captured log; it has to match the render's message letter for letter, or
// the warning counts below stay at zero.
constexpr const char* kOverflow = "MergeActorMeshRender:initVertexData vertex buff overflow";

const std::uint8_t* bytesOf(const SkinVertexInfo& vertex)
{
    return reinterpret_cast<const std::uint8_t*>(&vertex);
}

// Reads back one copy's indices, widened to 32 bits so that both index widths can be compared
// alike. Index must have the width in info.indexSize, as the block's start is counted in elements:
// 100 vertices give 294 indices a copy, so copy 2 starts at element 588.
template <class Index>
std::vector<std::uint32_t> copyIndices(const SkinRender::SubMeshInfo& info, std::int32_t copy)
{
    std::vector<std::uint32_t> out;
    const std::size_t count = std::size_t(info.instanceIndexBytes) / sizeof(Index);
    const auto* indices = reinterpret_cast<const Index*>(info.indexData.data()) + count * std::size_t(copy);
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(indices[k]);
    return out;
}
}

TEST(MergeActorMeshRender, SkinnedCopiesCarryTheirInstanceAndTheSourceBonesBitForBit)
{
    auto mesh = skinMesh({4});
    SkinRender render(mesh.get(), nullptr, 20);
    render.initVertexData();
    ASSERT_EQ(render.getSubMeshInfos().size(), 1u);
    const SkinRender::SubMeshInfo& info = render.getSubMeshInfos()[0];
    ASSERT_EQ(info.vertexCount, 80);
    // Vertex 1 of the source, at 48 bytes each, is set against vertex 1 of copy 3, which is
    // element 3 * 4 + 1 = 13 of the merged array.
    const std::uint8_t* source = mesh->getSubMesh(0)->vertexData() + 48;
    const std::uint8_t* merged = bytesOf(info.vertexData[3 * 4 + 1]);
    EXPECT_EQ(std::memcmp(merged, source, 32), 0) << "position, normal and uv";
    float instance = 0.0f;
    // The copy's number sits as a float between the uv and the bones, which moves bones and
    // weights four bytes on: 32 to 36 and 36 to 40, for 52 bytes in all.
    std::memcpy(&instance, merged + 32, 4);
    EXPECT_EQ(instance, 3.0f);
    EXPECT_EQ(std::memcmp(merged + 36, source + 32, 4), 0) << "bone indices";
    EXPECT_EQ(std::memcmp(merged + 40, source + 36, 12), 0) << "weights";
}

TEST(MergeActorMeshRender, StaticCopySevenStartsAtVertexSevenHundred)
{
    auto mesh = skinMesh({100});
    StaticRender render(mesh.get(), nullptr, 20);
    render.initVertexData();
    const StaticRender::SubMeshInfo& info = render.getSubMeshInfos()[0];
    const StaticMeshVertexInfo& first = info.vertexData[700];
    EXPECT_EQ(first.instance, 7.0f);
    EXPECT_EQ(std::memcmp(&first, mesh->getSubMesh(0)->vertexData(), 32), 0);
    // The vertex just before belongs to copy 6, so the number changes exactly at the border
    // between copies.
    EXPECT_EQ(info.vertexData[699].instance, 6.0f);
}

TEST(MergeActorMeshRender, CopyIndicesAreRaisedByTheirVerticesAndStayShortUpTo65536)
{
    LogCapture::install();
    struct Case
    {
        std::uint32_t vertices;
        bool warns;
        std::uint32_t indexSize;
    };
    // Times 20 these are 2000, 40000, 65520 and 80000 vertices; only the last passes 65536 and
    // needs 32-bit indices. The warning comes earlier, at 40000, and the checks below show that
    // the copies are still built in full.
    for (const Case& c : {Case{100, false, 2}, Case{2000, true, 2}, Case{3276, true, 2}, Case{4000, true, 4}})
    {
        SCOPED_TRACE(c.vertices);
        auto mesh = skinMesh({c.vertices});
        SkinRender render(mesh.get(), nullptr, 20);
        const std::size_t before = LogCapture::countContaining(kOverflow);
        render.initVertexData();
        EXPECT_EQ(LogCapture::countContaining(kOverflow) - before, c.warns ? 1u : 0u);
        const SkinRender::SubMeshInfo& info = render.getSubMeshInfos()[0];
        EXPECT_EQ(info.vertexCount, std::int32_t(c.vertices * 20));
        EXPECT_EQ(info.vertexData.size(), std::size_t(c.vertices) * 20);
        ASSERT_EQ(info.indexSize, c.indexSize);
        const std::uint32_t count = (c.vertices - 2) * 3;
        EXPECT_EQ(info.instanceIndexBytes, std::int32_t(count * c.indexSize));
        const auto* source = reinterpret_cast<const std::uint16_t*>(mesh->getSubMesh(0)->indexData());
        // The first, an early and the last copy; copy 19 of the 4000 vertices starts at 76000, a
        // value 16 bits cannot hold.
        for (std::int32_t copy : {0, 2, 19})
        {
            const std::vector<std::uint32_t> indices =
                c.indexSize == 4 ? copyIndices<std::uint32_t>(info, copy) : copyIndices<std::uint16_t>(info, copy);
            ASSERT_EQ(indices.size(), count);
            const std::uint32_t base = c.vertices * std::uint32_t(copy);
            for (std::size_t k = 0; k < count; ++k)
            {
                ASSERT_EQ(indices[k], source[k] + base) << "copy " << copy << " index " << k;
                ASSERT_LT(indices[k], base + c.vertices) << "inside its own copy";
            }
        }
    }
}

TEST(MergeActorMeshRender, AnEmptySubMeshHasNoCopiesAndNoIndexBuffer)
{
    auto mesh = skinMesh({0, 5});
    SkinRender render(mesh.get(), nullptr, 20);
    render.initVertexData();
    ASSERT_EQ(render.getSubMeshInfos().size(), 2u);
    EXPECT_EQ(render.getSubMeshInfos()[0].vertexCount, 0);
    EXPECT_TRUE(render.getSubMeshInfos()[0].vertexData.empty());
    EXPECT_EQ(render.getSubMeshInfos()[1].vertexCount, 100);
    EXPECT_EQ(render.getIndexBuffer(0, 1), nullptr);
}

TEST(MergeActorMeshRender, BeforeItsBuffersItTakesNoMatricesAndBindsNothing)
{
    auto mesh = skinMesh({5});
    SkinRender render(mesh.get(), nullptr, 20);
    // Only the copies in memory exist after this call; without prepare there are no GPU buffers,
    // so the matrix is refused and the bind returns without clearing the entity's buffers.
    render.initVertexData();
    EXPECT_FALSE(render.appendInstanceMatrix(Matrix4::IDENTITY));
    render.resetFrame();
    render.bindFrameBuffers();
    EXPECT_EQ(render.cleared, 0);
    EXPECT_TRUE(render.bindings.empty());
}

class MergeActorMeshRenderDraw : public ScenePassTest
{
};

TEST_F(MergeActorMeshRenderDraw, ThreeInstancesDrawWithIndexBufferThreeMadeOnceAndNeverTheEmptySubMesh)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    auto mesh = skinMesh({0, 5});
    SkinRender render(mesh.get(), nullptr, 20);
    render.prepare();
    ASSERT_TRUE(render.isPrepared()) << "no stream thread: prepared at once";
    EXPECT_EQ(render.created, 1);
    const SkinRender::SubMeshInfo& info = render.getSubMeshInfos()[1];
    ASSERT_NE(info.vertexBuffer, nullptr);
    // Five vertices times 20 copies, at 52 bytes each: 5200 bytes.
    EXPECT_EQ(info.vertexBuffer->getSize(), 100u * 52u);
    EXPECT_TRUE(info.vertexData.empty()) << "freed once uploaded";

    GPUBuffer* first = nullptr;
    for (int frame = 0; frame < 2; ++frame)
    {
        render.resetFrame();
        render.bindings.clear();
        for (int member = 0; member < 3; ++member)
            EXPECT_TRUE(render.appendInstanceMatrix(Matrix4::IDENTITY));
        render.bindFrameBuffers();
        ASSERT_EQ(render.bindings.size(), 1u) << "the empty sub-mesh is never bound";
        const SkinRender::Binding& bound = render.bindings[0];
        EXPECT_EQ(bound.subMesh, 1u);
        EXPECT_EQ(bound.vertices, info.vertexBuffer);
        EXPECT_EQ(bound.stride, 52u);
        EXPECT_EQ(bound.indexSize, 2u);
        // The array is indexed by the number of members: slot 3 holds the indices of three copies,
        // here 3 * 18 = 54 bytes.
        ASSERT_EQ(bound.indices, info.indexBuffers[3]);
        EXPECT_EQ(bound.indices->getSize(), std::uint32_t(info.instanceIndexBytes) * 3);
        if (frame == 0)
            first = bound.indices;
        EXPECT_EQ(bound.indices, first) << "reused";
    }
    EXPECT_EQ(render.cleared, 2);
    std::set<std::size_t> made;
    // After two frames of three members, slot 3 alone is filled: an index buffer is made when its
    // member count first occurs.
    for (std::size_t n = 0; n < info.indexBuffers.size(); ++n)
        if (info.indexBuffers[n] != nullptr)
            made.insert(n);
    EXPECT_EQ(made, std::set<std::size_t>{3});
}

TEST_F(MergeActorMeshRenderDraw, TheStaticRenderDrawsThreeMembersWithIndexBufferThreeAndStride36)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    // The merged static program as the media's places a copy: its entry of merge_worldProj.
    ShaderProgramManager::current()->createShaderProgramFromSource(
        "StaticMeshForMergeActorLow",
        "#version 300 es\nin vec3 inPosition;\nin vec3 inTexCoord;\nuniform mat4 merge_worldProj[20];\n"
        "uniform mat4 merge_viewProj;\nvoid main() { gl_Position = merge_viewProj * "
        "merge_worldProj[int(inTexCoord.z + 0.5)] * vec4(inPosition, 1.0); }\n",
        "#version 300 es\nprecision highp float;\nuniform vec4 customColor;\nout vec4 fragColor;\n"
        "void main() { fragColor = customColor; }\n");
    auto mesh = skinMesh({100});
    ModelEntity source;
    source.setMaterial(Material::create("MergeStaticSource"));
    {
        // The inner block ends the render before the mesh and the source entity it was given
        // pointers to, and before the current material is cleared.
        MergeActorStaticMeshRender render(mesh.get(), &source, 20);
        render.prepare();
        ASSERT_TRUE(render.isPrepared());
        MergeActorStaticMeshEntity* entity = render.getStaticEntity();
        ASSERT_NE(entity, nullptr);
        ASSERT_FALSE(entity->getRenderables().empty());
        for (Renderable* renderable : entity->getRenderables())
        {
            Material& material = *renderable->getMaterial();
            // Linked at its first use.
            ASSERT_TRUE(material.active());
            ASSERT_TRUE(material.hasShaderParam("merge_worldProj"));
            EXPECT_EQ(material.getShaderParam("merge_worldProj").count, 20);
            // The parameters point into the entity's own storage, so matrices written there later
            // reach the shader without being set again; that storage must stay in place as long as
            // the material uses it.
            EXPECT_EQ(material.getShaderParam("merge_worldProj").values, entity->instanceMatrices().data());
            ASSERT_TRUE(material.hasShaderParam("merge_viewProj"));
            EXPECT_EQ(material.getShaderParam("merge_viewProj").values, &entity->viewProjection());
            EXPECT_FALSE(material.hasShaderParam("customColorArray"));
        }

        render.resetFrame();
        for (int member = 0; member < 3; ++member)
        {
            Matrix4 at = Matrix4::IDENTITY;
            at.m[3] = float(member);
            EXPECT_TRUE(render.appendInstanceMatrix(at));
        }
        render.bindFrameBuffers();
        const RenderInput& input = *entity->getInputs()[0];
        EXPECT_EQ(input.vertexBuffer, render.getSubMeshInfos()[0].vertexBuffer);
        // 32 bytes of position, normal and uv and the 4-byte copy number; the static layout has no
        // bones.
        EXPECT_EQ(input.vertexStride, 36u);
        ASSERT_NE(input.indexBuffer, nullptr);
        EXPECT_EQ(input.indexBuffer, render.getSubMeshInfos()[0].indexBuffers[3]);
        render.submitTo(nullptr);
        EXPECT_EQ(entity->instanceMatrices()[2].m[3], 2.0f);
    }
    Material::clearCurrent();
}
}
