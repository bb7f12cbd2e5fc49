/*
 * Draws the same bent bar twice, skinned once by the engine's vertex shader and once on the CPU,
 * and compares the two pictures pixel by pixel. drawBar does a whole drawing from skeleton to
 * read-back, so the runs differ in just the skinning switch and the material. Fixed pixels of the
 * first picture are checked as well, because two equally wrong pictures would also match.
 */
#include "tests/engine/model/ModelEntityTestSupport.h"
#include "tests/engine/model/SkinedEntityTestSupport.h"

#include "engine/model/SkinedEntity.h"

#include <fstream>
#include <sstream>

namespace ZEPH
{
namespace
{
using namespace SkinedEntityTestSupport;

// A path that cannot be opened gives an empty string and no error, so the trouble would first show
// when the shader is built.
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A bar along x in clip space: its left half rides bone 0, its right half bone 1.
void fillBar(SubMesh& subMesh)
{
    const float h = 0.25f;
    const glm::vec3 corners[8] = {{-0.9f, -h, 0}, {0, -h, 0}, {0, h, 0}, {-0.9f, h, 0},
                                  {0, -h, 0},     {0.9f, -h, 0}, {0.9f, h, 0}, {0, h, 0}};
    // Eight vertices of 52 bytes and twelve 2-byte indices make two separate quads. The edge at x
    // = 0 is stored twice, once for each bone, so the halves can part.
    subMesh.allocate(52, 8, 2, 12);
    for (std::uint8_t v = 0; v < 8; ++v)
    {
        const std::uint8_t bone = v < 4 ? 0 : 1;
        const SkinVertex vertex{{corners[v].x, corners[v].y, 0}, {0, 0, 1}, {0, 0, 0}, {bone, 0, 0, 0}, {1, 0, 0}};
        std::memcpy(subMesh.vertexData() + std::size_t(v) * 52, &vertex, 52);
    }
    const std::uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    std::memcpy(subMesh.indexData(), indices, sizeof(indices));
}
}

class SkinedEntityGoldenTest : public ModelEntityTest
{
protected:
    // The template's states over a program drawing white.
    Ref<Material> flatTemplate(const char* name, const std::string& vertex)
    {
        return templateMaterial(name, vertex.c_str(),
                                "#version 300 es\nprecision highp float;\nout vec4 fragColor;\n"
                                "void main() { fragColor = vec4(1.0); }\n");
    }

    std::vector<std::vector<std::uint8_t>> drawBar(bool cpu, const Ref<Material>& material)
    {
        auto skeleton = makeSkeleton(2);
        PoseBlender blender(skeleton.get());
        // Bone 0 stays put. A quarter turn about z takes (0.9, 0) to (0, 0.9), so the right half
        // ends upright around the y axis.
        blender.pose(1, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), {0, 0, 0});
        SkinnedMesh mesh("bar.skin");
        SkinnedMesh empty("empty.skin");
        // Appending an empty mesh is how the skin gets a sub-mesh to write the bar into.
        mesh.appendStaticMesh(&empty, 0, {});
        fillBar(*mesh.getSubMesh(0));
        mesh.getSubMesh(0)->m_bonePalette = {0, 1};
        // After fillBar and the palette, so the buffers are made from finished data.
        mesh.getSubMesh(0)->createGPUBuffers();

        SkinedEntity entity(m_pNode.get());
        entity.setCpuSkinning(cpu);
        entity.setSkeleton(skeleton.get());
        entity.setSkinMeshes(&mesh, nullptr, nullptr);
        entity.setMaterial(material);
        entity.setRenderType(2);
        entity.createRenderable(false, true);
        entity.setAnimBlender(&blender);
        const Matrix4 vp = Matrix4::IDENTITY;
        // The pose has to be applied before the draw; the identity matrix leaves the bar in the
        // clip space it was written in.
        entity.updateSkinFrame(&vp);
        beginTarget();
        entity.render();
        std::vector<std::vector<std::uint8_t>> picture;
        // Row by row, so entry i is the pixel at x = i % Size, y = i / Size.
        for (std::int32_t y = 0; y < Size; ++y)
            for (std::int32_t x = 0; x < Size; ++x)
                picture.push_back(pixelAt(x, y));
        return picture;
    }
};

TEST_F(SkinedEntityGoldenTest, ABarTurnedAtItsSecondBoneLooksTheSameSkinnedOnTheGpuAndTheCpu)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    const Ref<Material> gpu = flatTemplate("SkinGoldenGpu", fileText(std::string(PELORIN_ENGINE_SHADERS) + "/tesselator_skin.vs"));
    // This program reads a position and no bones, since its vertices arrive already skinned.
    const Ref<Material> cpu = flatTemplate(
        "SkinGoldenCpu", "#version 300 es\nin vec3 inPosition;\nuniform mat4 matWVP;\n"
                         "void main() { gl_Position = vec4(inPosition, 1.0) * matWVP; }\n");
    const auto onGpu = drawBar(false, gpu);
    // These look at the target as the first drawing left it, so they come before the second
    // drawBar.
    EXPECT_TRUE(pixelIs(3, 8, {255, 255, 255, 255})) << "the first half stays";
    EXPECT_TRUE(pixelIs(12, 8, {0, 0, 0, 0})) << "the second half has turned away";
    EXPECT_TRUE(pixelIs(8, 13, {255, 255, 255, 255})) << "and stands up along +y";
    const auto onCpu = drawBar(true, cpu);
    ASSERT_EQ(onGpu.size(), onCpu.size());
    // A difference of 2 out of 255 is allowed, because the two sides may round differently.
    for (std::size_t i = 0; i < onGpu.size(); ++i)
        for (std::size_t c = 0; c < 4; ++c)
            ASSERT_LE(std::abs(int(onGpu[i][c]) - int(onCpu[i][c])), 2) << "pixel " << i << " channel " << c;
}
}
