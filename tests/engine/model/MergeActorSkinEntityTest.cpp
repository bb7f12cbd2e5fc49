/*
 * Exercises an entity that draws one skin for up to 20 merged instances, each with its own world
 * matrix and colours. The two colour and matrix tests use a bare entity and read its arrays
 * directly. The remaining tests go through the fixture, which sets up template materials, builds a
 * skin and an entity over it, and lets createRenderable make the materials. They then compare the
 * address a material holds for a parameter with the entity's own array, or read the uniform back
 * from GL. An address match shows that later writes to the array need no new binding.
 */
#include "tests/engine/model/ModelEntityTestSupport.h"
#include "tests/engine/model/SkinedEntityTestSupport.h"

#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/model/SkinPassTemplates.h"
#include "engine/scene/Camera.h"

#include <GLES3/gl3.h>

#include <limits>

namespace ZEPH
{
namespace
{
using namespace SkinedEntityTestSupport;

// Reads every per-instance value, so that none is optimised away.
constexpr const char* MergedVertex =
    "#version 300 es\nin vec3 inPosition;\nin vec3 inTexCoord;\nuniform mat4 merge_worldProj[20];\n"
    "uniform mat4 merge_viewProj;\nuniform vec4 boneMatRows[6];\nuniform vec4 customColorArray[20];\n"
    "uniform vec4 edgeColor;\nout vec4 colour;\n"
    "void main() { int i = int(inTexCoord.z + 0.5); colour = customColorArray[i] + edgeColor + boneMatRows[0];\n"
    "  gl_Position = merge_viewProj * merge_worldProj[i] * vec4(inPosition, 1.0); }\n";
// Passes the summed colour on unchanged, so the uniforms read in the vertex stage contribute to
// the output and stay active after linking.
constexpr const char* MergedPixel = "#version 300 es\nprecision highp float;\nin vec4 colour;\nout vec4 fragColor;\n"
                                    "void main() { fragColor = colour; }\n";

// Counts entries instead of stopping at the first match, because a plain lookup by name cannot
// tell one entry from two of the same name.
std::size_t countNamed(const Material& material, const char* name)
{
    std::size_t count = 0;
    for (const ShaderProgram::ShaderParam& param : material.getShaderParams())
        count += param.name == name ? 1 : 0;
    return count;
}
}

// Owns the skeleton, skins and entities that the tests wire together by raw pointer, so their
// lifetimes are decided here and not in the test bodies.
class MergeActorSkinEntityTest : public ModelEntityTest
{
protected:
    void SetUp() override
    {
        ModelEntityTest::SetUp();
        // Without a renderer no template can be made. Set-up ends quietly here and each fixture
        // test then fails by itself with "no EGL".
        if (m_pRenderer == nullptr)
            return;
        m_pTemplate = templateMaterial("MergedSkinTemplate", MergedVertex, MergedPixel);
        // The merge-aware programs by their names, each its template's.
        m_passes_.skinXray = templateMaterial("SkinedMeshForMergeActorXray", MergedVertex, MergedPixel);
        // The strings name the materials under test, and the word order differs between them: the
        // two depth passes say ActorMerge, the others MergeActor. A name changed to match its
        // neighbours would be a different template.
        m_passes_.skinEdge = templateMaterial("SkinedMeshForMergeActorEdge", MergedVertex, MergedPixel);
        m_passes_.skinEdgeWithDepth = templateMaterial("SkinedMeshForActorMergeEdgeWithDepth", MergedVertex, MergedPixel);
        m_passes_.skinEdgeDepth = templateMaterial("SkinedMeshForActorMergeEdgeDepth", MergedVertex, MergedPixel);
        m_passes_.skinGhost = templateMaterial("SkinedMeshForMergeActorGhost", MergedVertex, MergedPixel);
    }

    void TearDown() override
    {
        // Entities go before the skins, since each was handed a raw pointer to its skin, and both
        // go before the base class takes down what it set up.
        m_merged.clear();
        m_skins.clear();
        // As members these would keep their values until the fixture is destroyed, which comes
        // after the base tear-down, so they are cleared by hand.
        m_passes_.skinXray = m_passes_.skinEdge = m_passes_.skinEdgeWithDepth = m_passes_.skinEdgeDepth =
            m_passes_.skinGhost = nullptr;
        ModelEntityTest::TearDown();
    }

    // A version-3 skin of two sub-meshes with their GPU buffers, and a merged entity over it.
    MergeActorSkinEntity& merged(bool cpu = false)
    {
        const std::vector<SkinVertex> vertices{SkinVertex{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0, 0}, {1, 0, 0}},
                                               SkinVertex{{1, 0, 0}, {0, 1, 0}, {1, 0, 2}, {1, 0, 0, 0}, {1, 0, 0}}};
        m_skins.push_back(makeSkin(vertices, {0, 1}));
        m_skins.back()->getSubMesh(0)->createGPUBuffers();
        // The vectors hold pointers, so a reference returned earlier stays valid when a second
        // call in the same test makes them grow.
        m_merged.push_back(std::make_unique<MergeActorSkinEntity>(m_pNode.get()));
        MergeActorSkinEntity& made = *m_merged.back();
        made.setCpuSkinning(cpu);
        made.setSkeleton(m_skeleton.get());
        // Only the first of the three mesh arguments is filled.
        made.setSkinMeshes(m_skins.back().get(), nullptr, nullptr);
        made.setMaterial(m_pTemplate);
        made.setRenderType(0);
        return made;
    }

    // Needs createRenderable to have run, because front() on an empty list is undefined.
    static Material& mainMaterial(const MergeActorSkinEntity& entity)
    {
        return *entity.getRenderables().front()->getMaterial();
    }

    SkinPassTemplates m_passes_;
    // Two bones at three rows each match the six elements of boneMatRows in the vertex shader.
    std::unique_ptr<Skeleton> m_skeleton = makeSkeleton(2);
    std::vector<std::unique_ptr<SkinnedMesh>> m_skins;
    std::vector<std::unique_ptr<MergeActorSkinEntity>> m_merged;
};

// Covers the three ways to address the colour arrays: an index from 0 to 19 writes that slot
// alone, -1 writes the first count slots, and the natural colours ignore the index altogether.
TEST(MergeActorSkinEntityColors, ANegativeIndexFillsTheFirstEntriesAndAnyOtherOnlyItsOwn)
{
    MergeActorSkinEntity entity;
    EXPECT_EQ(entity.customColors()[0], Color(0, 0, 0, 0)) << "zero-filled";
    // The last element is checked because it shows that the fill reaches the end of the array. The
    // start value is the zero matrix, not the identity.
    EXPECT_TRUE(entity.instanceMatrices()[19] == Matrix4::ZERO);
    const Color red(1, 0, 0, 1);
    entity.setCustomColors(red, 1, 5);
    // Comparing the equality with i == 5 checks both directions at once: slot 5 is red and the
    // other 19 are not.
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(entity.customColors()[i] == red, i == 5) << i;
    const Color blue(0, 0, 1, 1);
    entity.setMultiCalColors(blue, 3, -1);
    // Index 7 has no effect here: the count of 3 fills slots 0 to 2, as the index -1 does in the
    // call before.
    entity.setNaturalColors(blue, 3, 7);
    for (std::size_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(entity.multiCalColors()[i] == blue, i < 3) << i;
        EXPECT_EQ(entity.naturalColors()[i] == blue, i < 3) << "always the first entries: " << i;
    }
    // Index 20 is one past the last slot and a count of 50 is more than the array holds. After the
    // second call exactly the 20 existing slots are expected to be red.
    entity.setCustomColors(red, 1, 20);
    entity.setCustomColors(red, 50, -1);
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(entity.customColors()[i], red);
}

TEST(MergeActorSkinEntityColors, InstanceMatricesComeFromTheNodes)
{
    MergeActorSkinEntity entity;
    SceneNode first;
    SceneNode second;
    second.setLocalPosition(Vector3(1, 2, 3));
    entity.setInstanceMatrices({&first, &second});
    EXPECT_TRUE(entity.instanceMatrices()[0] == first.getWorldMatrix());
    EXPECT_TRUE(entity.instanceMatrices()[1] == second.getWorldMatrix());
    // A translation of (1, 2, 3) puts its x in element 12, the column-major layout that GL reads
    // without a transpose.
    EXPECT_EQ(entity.instanceMatrices()[1].m[12], 1.0f);
    EXPECT_TRUE(entity.viewProjection() == Camera::getSharedViewProjection());
}

TEST_F(MergeActorSkinEntityTest, TheColourChoiceTakesTheArrayOfItsKindAndDropsTheSingleValues)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    for (const bool natural : {true, false})
    {
        SCOPED_TRACE(natural ? "natural" : "multi-colour");
        // A new entity for each round, so that entries added for the natural colours cannot show
        // up in the multi-colour round.
        MergeActorSkinEntity& entity = merged();
        entity.createRenderable(true, natural);
        ASSERT_FALSE(entity.getRenderables().empty());
        for (Renderable* renderable : entity.getRenderables())
        {
            const Material& material = *renderable->getMaterial();
            EXPECT_FALSE(hasParamNamed(material, "customColor"));
            EXPECT_EQ(hasParamNamed(material, "naturalColorArray"), natural);
            EXPECT_EQ(hasParamNamed(material, "multiCalColorArray"), !natural);
            EXPECT_FALSE(hasParamNamed(material, natural ? "naturalColor" : "multiCalColor"));
            // Exactly one entry: with two of the same name, the later upload would overwrite the
            // earlier one.
            EXPECT_EQ(countNamed(material, "edgeColor"), 1u);
            // Compares addresses, not contents: the material must point into the entity's own
            // array for later changes to be seen.
            EXPECT_EQ(material.findShaderParamValue("merge_worldProj"), entity.instanceMatrices().data());
            EXPECT_EQ(material.getShaderParam("merge_worldProj").count, 20);
            EXPECT_EQ(material.findShaderParamValue("customColorArray"), entity.customColors().data());
            // One or two names from each group stand for the whole group, including the members of
            // the light arrays, which are bound by their full element names.
            for (const char* name : {"merge_viewProj", "lightSpaceMatrix", "pointLights[3].quadratic",
                                     "spotLights[0].outerCutOff", "areaLights[0].size", "gamma"})
                EXPECT_TRUE(hasParamNamed(material, name)) << name;
        }
    }
}

// Bound by address: a later write reaches the program at the next activation without a binding.
TEST_F(MergeActorSkinEntityTest, InstanceMatricesAndBoneRowsReachTheProgramWithoutRebinding)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    MergeActorSkinEntity& entity = merged();
    entity.createRenderable(false, false);
    Material& material = mainMaterial(entity);
    // Taken before the writes, so the later comparison shows that neither the update nor the
    // activation appended an entry.
    const std::size_t params = material.getShaderParamCount();
    entity.instanceMatrices()[1].m[13] = 4.5f;
    entity.getBoneRows()[0].x = 0.25f;
    // The matrix is read straight from the entity's array, but a change to the bone rows is
    // followed by this update before the draw is to see it.
    entity.updateSubMeshPalettes();
    ASSERT_TRUE(material.active());
    EXPECT_EQ(material.getShaderParamCount(), params);
    const GLuint handle = static_cast<GLES2ShaderProgram*>(material.getShaderProgram())->getGLHandle();
    float matrix[16] = {};
    // glGetUniformfv returns a single array element, so the location is asked for element 1 by
    // name and not for the array as a whole.
    glGetUniformfv(handle, glGetUniformLocation(handle, "merge_worldProj[1]"), matrix);
    EXPECT_EQ(matrix[13], 4.5f);
    float row[4] = {};
    glGetUniformfv(handle, glGetUniformLocation(handle, "boneMatRows[0]"), row);
    EXPECT_EQ(row[0], 0.25f);
}

// The built outline is recognised by its renderable's address: if the pointer is unchanged after a
// second request, nothing was rebuilt.
TEST_F(MergeActorSkinEntityTest, PassesBuildOnceForTheSameOutlineAndNeverOnTheCpu)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    MergeActorSkinEntity& entity = merged();
    entity.createRenderable(false, false);
    const Vector4 black(0, 0, 0, 1);
    entity.setEdgeWithDepth(true, black, 1.0f);
    ASSERT_EQ(entity.getEdgeDepthColorRenderables().size(), 1u);
    ASSERT_EQ(entity.getEdgeDepthRenderables().size(), 1u);
    Renderable* outline = entity.getEdgeDepthColorRenderables().front();
    // The new width is about one millionth larger. An exact float comparison would see a change
    // and rebuild the pass, so the widths have to be compared with a tolerance.
    entity.setEdgeWithDepth(true, black, 1.000001f);
    EXPECT_EQ(entity.getEdgeDepthColorRenderables().front(), outline) << "built once";
    const Material& outlineMaterial = *outline->getMaterial();
    EXPECT_EQ(outlineMaterial.getName(), "MaterialEdgeWithDepth");
    EXPECT_EQ(outlineMaterial.findShaderParamValue("merge_worldProj"), entity.instanceMatrices().data());
    // The outline reads a vertex buffer of its own from the sub-mesh. This check has to come
    // before the next merged() call, which puts another skin at the back of m_skins.
    EXPECT_EQ(outline->renderInput->vertexBuffer, m_skins.back()->getSubMesh(0)->getVertexBufferForOutline());

    entity.setEdge(true, black);
    EXPECT_EQ(entity.getEdgeRenderables().size(), 1u);
    // With CPU skinning the same requests are accepted but leave the outline lists empty.
    MergeActorSkinEntity& cpu = merged(true);
    cpu.createRenderable(false, false);
    cpu.setEdge(true, black);
    cpu.setEdgeWithDepth(true, black, 1.0f);
    EXPECT_TRUE(cpu.getEdgeRenderables().empty());
    EXPECT_TRUE(cpu.getEdgeDepthColorRenderables().empty());
}

TEST_F(MergeActorSkinEntityTest, GhostsKeepOneSnapshotEachAndXrayWaitsForTheScene)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    MergeActorSkinEntity& entity = merged();
    entity.createRenderable(false, false);
    // Slot 4 is given a value that is easy to recognise before the ghosts are made, so the
    // snapshots can be checked for it.
    entity.instanceMatrices()[4].m[0] = 2.0f;
    const Vector4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    entity.setGhost(true, grey, 2, 3);
    EXPECT_EQ(entity.ghostSnapshots().size(), 3u);
    ASSERT_EQ(entity.getGhosts().size(), 3u);
    EXPECT_EQ(entity.ghostSnapshots()[2].worldProj[4].m[0], 2.0f) << "the current instances";
    const Material& ghost = *entity.getGhosts()[2].renderables.front()->getMaterial();
    // Each ghost's material points at the matrices of its own snapshot, not at the live ones, so
    // the ghost stays behind when the instances move.
    EXPECT_EQ(ghost.findShaderParamValue("merge_worldProj"), entity.ghostSnapshots()[2].worldProj.data());
    EXPECT_FALSE(hasParamNamed(ghost, "matWVP"));
    // Asking for fewer ghosts shortens both lists together. They run in parallel, with ghost g
    // using snapshot g.
    entity.setGhost(true, grey, 2, 1);
    EXPECT_EQ(entity.ghostSnapshots().size(), 1u);
    EXPECT_EQ(entity.getGhosts().size(), 1u);


    // A ghost at its turn takes the current pose and its full colour; the others fade.
    entity.setGhost(true, grey, 1, 2);
    // Written after the ghosts were made, so 0.75 tells a ghost that has taken the new pose from
    // one that still holds the old 0.
    entity.getBoneRows()[0].x = 0.75f;
    entity.updateSubMeshPalettes();
    entity.updateGhostPoses();
    // Looks the address up again on each call, so the checks do not depend on a pointer taken
    // before an update.
    const auto ghostRows = [&](std::size_t g) {
        return static_cast<const Vector4*>(
            entity.getGhosts()[g].renderables.front()->getMaterial()->findShaderParamValue("boneMatRows"));
    };
    EXPECT_EQ(ghostRows(1)[0].x, 0.75f) << "frame 1 is the second ghost's turn";
    EXPECT_EQ(ghostRows(0)[0].x, 0.0f);
    // Two ghosts at an interval of 1 make a round of two frames. The ghost that is one frame old
    // is at half alpha, the one just refreshed at 1.
    EXPECT_FLOAT_EQ(entity.getGhosts()[0].color.w, 0.5f);
    EXPECT_FLOAT_EQ(entity.getGhosts()[1].color.w, 1.0f);
    // The second step wraps round to ghost 0, which now takes the pose it missed before.
    entity.updateGhostPoses();
    EXPECT_EQ(ghostRows(0)[0].x, 0.75f);
    // A script's values: a round of 2^32 frames, and a count past the bound.
    entity.setGhost(true, grey, 1 << 30, 4);
    // In 32 bits, 2^30 times 4 wraps to 0, and a remainder by 0 would be undefined. The product
    // needs a wider type; here the call only has to return.
    entity.updateGhostPoses();
    entity.setGhost(true, grey, 1, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(entity.ghostSnapshots().size(), std::size_t(ModelEntity::MaxGhosts));

    // While the scene switch is off the request builds nothing. The test asks again once the
    // switch is on, and only then expects a renderable.
    m_pScene->setSwitch(SceneManager::SwitchUseXRay, false);
    entity.setXray(true, grey);
    EXPECT_TRUE(entity.getXrayRenderables().empty());
    m_pScene->setSwitch(SceneManager::SwitchUseXRay, true);
    entity.setXray(true, grey);
    ASSERT_EQ(entity.getXrayRenderables().size(), 1u);
    // The colour is bound by address as well, so the entity must outlive the material's use of it.
    EXPECT_EQ(entity.getXrayRenderables().front()->getMaterial()->findShaderParamValue("xrayColor"),
              &entity.getXrayColor());
}
}
