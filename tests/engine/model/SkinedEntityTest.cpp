/*
 * Checks how a SkinedEntity turns a posed skeleton into skinning data, by two routes. By default
 * the entity keeps three Vector4 rows for each bone and dummy, and an update copies them through a
 * sub-mesh's palette; with processor skinning it keeps no rows and blends vertices into its own
 * byte buffers. The tests attach skeleton, meshes and a PoseBlender, run an update and compare the
 * result with the same transform worked out in glm. On the processor route the mode is set first,
 * and the vertex buffers are created before the update that skins them.
 */
#include "tests/engine/model/SkinedEntityTestSupport.h"

#include "engine/model/SkinedEntity.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
using namespace SkinedEntityTestSupport;

// Reads a block as twelve consecutive floats, which relies on Vector4 holding x, y, z and w in
// that order without gaps. Element 5 is rows[1].y.
void expectIdentityBlock(const Vector4* rows)
{
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ((&rows[i / 4].x)[i % 4], identity[i]) << "element " << i;
}

// Row k of a block is column k of glm's matrix: its rotation row and translation.
void expectBlock(const Vector4* rows, const glm::mat4& m, float tolerance = 1e-5f)
{
    // glm indexes the column first, so m[3][k] is component k of the translation and lands in w.
    // Three rows are enough, because the last row of a rigid transform is the constant 0, 0, 0, 1.
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(rows[k].x, m[0][k], tolerance);
        EXPECT_NEAR(rows[k].y, m[1][k], tolerance);
        EXPECT_NEAR(rows[k].z, m[2][k], tolerance);
        EXPECT_NEAR(rows[k].w, m[3][k], tolerance);
    }
}

SkinVertex vertex(glm::vec3 p, glm::vec3 n, std::array<std::uint8_t, 3> bones, glm::vec3 w)
{
    return SkinVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {0.25f, 0.75f, 0}, {bones[0], bones[1], bones[2], 0},
                      {w.x, w.y, w.z}};
}
}

TEST(SkinedEntityRows, IdentityAfterTheSkeletonAndPalettesZeroUntilTheFirstUpdate)
{
    auto skeleton = makeSkeleton(3);
    skeleton->createBone(1, "dummy", Quaternion(), Vector3(0, 0, 0), Vector3(1, 1, 1), true, false);
    auto mesh = makeSkin({vertex({0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0})}, {2, 3});
    SkinedEntity entity;
    entity.setSkeleton(nullptr);
    EXPECT_EQ(entity.getBoneCount(), 0);
    entity.setSkeleton(skeleton.get());
    ASSERT_EQ(entity.getBoneCount(), 4) << "bones and dummies";
    for (int bone = 0; bone < 4; ++bone)
        expectIdentityBlock(entity.getBoneRows() + bone * 3);

    entity.setSkinMeshes(mesh.get(), nullptr, nullptr);
    // Two palette entries of three rows each give six rows. They are still zero because attaching
    // the meshes does not copy the bone rows into them.
    ASSERT_EQ(entity.getSubMeshBoneRowCount(0), 6);
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(entity.getSubMeshBoneRows(0)[row] == Vector4()) << "row " << row;
    EXPECT_TRUE(entity.isSkeletonCompatible());

    // No state: the rows stay, the palettes take them.
    PoseBlender blender(skeleton.get());
    // Bone 2 is posed before playback is switched off. getBoneMatrix would still return this pose,
    // so identity rows in the palette show that the update did not read it.
    blender.pose(2, glm::angleAxis(1.0f, glm::vec3(0, 0, 1)), {1, 2, 3});
    blender.playing = false;
    entity.setAnimBlender(&blender);
    entity.updateSkinFrame(nullptr);
    expectIdentityBlock(entity.getSubMeshBoneRows(0));
    expectIdentityBlock(entity.getSubMeshBoneRows(0) + 3);

    blender.playing = true;
    entity.updateSkinFrame(nullptr);
    expectBlock(entity.getBoneRows() + 6, blender.glmMatrix(2));
    // Palette entry 0 is bone 2.
    expectBlock(entity.getSubMeshBoneRows(0), blender.glmMatrix(2));

    // Four blocks allow entries 0 to 3, so 4 is the first one out of range. The mesh is changed
    // after it was attached, which means the check has to read the palette when it is called.
    mesh->getSubMesh(0)->m_bonePalette.push_back(4);
    EXPECT_FALSE(entity.isSkeletonCompatible()) << "an entry past the bone blocks";
}

TEST(SkinedEntityRows, CpuSkinningKeepsNoRowsAndIsNotCompatible)
{
    auto skeleton = makeSkeleton(2);
    auto mesh = makeSkin({vertex({0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0})}, {0, 1});
    SkinedEntity entity;
    entity.setCpuSkinning(true);
    entity.setSkeleton(skeleton.get());
    entity.setSkinMeshes(mesh.get(), nullptr, nullptr);
    EXPECT_EQ(entity.getBoneCount(), 0);
    EXPECT_FALSE(entity.isSkeletonCompatible());
}

TEST(SkinedEntityRows, DummyBlocksComposeTheParentPoseAttachmentAndOwnTransform)
{
    auto skeleton = std::make_unique<Skeleton>("dummy.skel", Resource::Automatic);
    // Bones are numbered in the order of creation: root 0, arm 1, hand_dummy 2. The dummy's parent
    // argument 1 therefore means the arm.
    skeleton->createBone(-1, "root", Quaternion(), Vector3(0, 0, 0), Vector3(1, 1, 1), false, false);
    const glm::quat qL = glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 1, 0)));
    const glm::vec3 pL(0.5f, 1.5f, -0.25f);
    const glm::quat qD = glm::angleAxis(-0.9f, glm::vec3(0, 1, 0));
    const glm::vec3 pD(0.0f, 0.3f, 0.7f);
    Quaternion attach;
    attach.w = qL.w, attach.x = qL.x, attach.y = qL.y, attach.z = qL.z;
    Quaternion own;
    own.w = qD.w, own.x = qD.x, own.y = qD.y, own.z = qD.z;
    skeleton->createBone(-1, "arm", attach, Vector3(pL.x, pL.y, pL.z), Vector3(1, 1, 1), false, false);
    skeleton->createBone(1, "hand_dummy", own, Vector3(pD.x, pD.y, pD.z), Vector3(1, 1, 1), true, false);

    PoseBlender blender(skeleton.get());
    const glm::quat qP = glm::angleAxis(1.1f, glm::normalize(glm::vec3(0.2f, 0.5f, 1.0f)));
    const glm::vec3 tP(2, -1, 0.5f);
    blender.pose(1, qP, tP);
    // Applying own transform, attachment and parent pose in turn maps x to qP * (qL * (qD * x +
    // pD) + pL) + tP, which multiplies out to q and t. Without the two outer rotations t would be
    // (2.5, 0.8, 0.95), so a composition that forgets to turn pL or pD misses the expected block.
    const glm::quat q = qP * qL * qD;
    const glm::vec3 t = tP + qP * pL + (qP * qL) * pD;
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(q);

    for (const bool async : {false, true})
    {
        // A new entity for each pass prevents rows from the synchronous update from satisfying the
        // checks on the asynchronous one.
        SkinedEntity entity;
        entity.setSkeleton(skeleton.get());
        auto mesh = makeOldSkin({vertex({0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0})});
        entity.setSkinMeshes(mesh.get(), nullptr, nullptr);
        entity.setAnimBlender(&blender);
        if (async)
            entity.updateSkinFrameAsync(false);
        else
            entity.updateSkinFrame(nullptr);
        ASSERT_EQ(entity.getBoneCount(), 3);
        expectBlock(entity.getBoneRows() + 3, blender.glmMatrix(1));
        expectBlock(entity.getBoneRows() + 6, expected);
        EXPECT_EQ(entity.getSubMeshBoneRows(0), entity.getBoneRows()) << "older meshes bind the bone rows";
    }
}

namespace
{
struct CpuSkinCase
{
    const char* what;
    bool paletted;
};
}

TEST(SkinedEntityCpu, PositionsAndNormalsAreTheUnnormalisedBlendOfThreeInfluences)
{
    auto skeleton = makeSkeleton(4);
    PoseBlender blender(skeleton.get());
    blender.pose(0, glm::angleAxis(0.3f, glm::vec3(0, 0, 1)), {1, 0, 0});
    blender.pose(1, glm::angleAxis(-1.2f, glm::vec3(1, 0, 0)), {0, 2, 0});
    blender.pose(2, glm::angleAxis(2.0f, glm::normalize(glm::vec3(1, 1, 1))), {0, 0, -3});
    blender.pose(3, glm::angleAxis(0.7f, glm::vec3(0, 1, 0)), {4, 4, 4});

    // The weights add up to 0.9, so code that rescaled them to 1 would give results about 1.11
    // times too large and fail.
    const glm::vec3 p(0.5f, 1.25f, -2.0f), n(0, 0.6f, 0.8f), w(0.5f, 0.3f, 0.1f);
    for (const CpuSkinCase& c : {CpuSkinCase{"version 3: index bytes name palette entries", true},
                                 CpuSkinCase{"older: index bytes name skeleton bones", false}})
    {
        SCOPED_TRACE(c.what);
        // Palette [3, 0, 2]: index bytes (0, 1, 2) are bones 3, 0, 2; without one, bones 0, 1, 2.
        const std::vector<SkinVertex> vertices{vertex(p, n, {0, 1, 2}, w), vertex(p, n, {0, 7, 2}, w)};
        // Index byte 7 in the second vertex lies past both the three palette entries and the four
        // bones, so it is out of range in either pass.
        auto mesh = c.paletted ? makeSkin(vertices, {3, 0, 2}) : makeOldSkin(vertices);
        SkinedEntity entity;
        entity.setCpuSkinning(true);
        entity.setSkeleton(skeleton.get());
        entity.setSkinMeshes(mesh.get(), nullptr, nullptr);
        entity.setAnimBlender(&blender);
        entity.createCpuSkinBuffers();
        ASSERT_NE(entity.getCpuVertices(0), nullptr);
        // A buffer vertex is 32 bytes: three floats of position, three of normal and two of
        // texture coordinate. The mesh's third texture float, its indices and its weights are left
        // out.
        ASSERT_EQ(entity.getCpuVertices(0)->size(), 2u * 32);
        float copied[8];
        std::memcpy(copied, entity.getCpuVertices(0)->data(), 32);
        EXPECT_EQ(copied[6], 0.25f);
        EXPECT_EQ(copied[7], 0.75f);

        entity.updateSkinFrame(nullptr);
        const std::size_t bones[3] = {c.paletted ? 3u : 0u, c.paletted ? 0u : 1u, 2u};
        glm::vec3 position(0), normal(0);
        for (int k = 0; k < 3; ++k)
        {
            const glm::mat4 m = blender.glmMatrix(bones[k]);
            position += w[k] * glm::vec3(m * glm::vec4(p, 1));
            normal += w[k] * (glm::mat3(m) * n);
        }
        float skinned[8];
        std::memcpy(skinned, entity.getCpuVertices(0)->data(), 32);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(skinned[i], position[i], 1e-5f);
            EXPECT_NEAR(skinned[3 + i], normal[i], 1e-5f);
        }
        EXPECT_EQ(skinned[6], 0.25f) << "the texture coordinate stays";

        // Index 7 names no palette entry (version 3) or no bone (older): it adds nothing.
        std::memcpy(skinned, entity.getCpuVertices(0)->data() + 32, 32);
        // Only the weights 0.5 and 0.1 count here. The 0.3 of the dropped influence is not shared
        // out among the others, so the weights that remain add up to 0.6.
        const glm::vec3 partial = w[0] * glm::vec3(blender.glmMatrix(bones[0]) * glm::vec4(p, 1)) +
                                  w[2] * glm::vec3(blender.glmMatrix(bones[2]) * glm::vec4(p, 1));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(skinned[i], partial[i], 1e-5f);
    }
}

// A merged body's static piece names the static entry 255 with its whole weight: skinned on the
// processor it stays where it is, instead of collapsing onto the origin.
TEST(SkinedEntityCpu, TheStaticEntryLeavesAVertexInPlace)
{
    auto skeleton = makeSkeleton(2);
    PoseBlender blender(skeleton.get());
    blender.pose(0, glm::angleAxis(0.3f, glm::vec3(0, 0, 1)), {1, 0, 0});
    const glm::vec3 p(0.5f, 1.25f, -2.0f);
    // The vertex's index byte 0 selects palette entry 0, which holds 255. Reading the byte as a
    // bone number would move the vertex by the pose of bone 0, and skipping the influence would
    // yield (0, 0, 0).
    auto mesh = makeSkin({vertex(p, {0, 0, 1}, {0, 0, 0}, {1, 0, 0})}, {255, 0});
    SkinedEntity entity;
    entity.setCpuSkinning(true);
    entity.setSkeleton(skeleton.get());
    entity.setSkinMeshes(mesh.get(), nullptr, nullptr);
    entity.setAnimBlender(&blender);
    entity.createCpuSkinBuffers();
    entity.updateSkinFrame(nullptr);
    float skinned[3];
    std::memcpy(skinned, entity.getCpuVertices(0)->data(), 12);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(skinned[i], p[i], 1e-6f);
}

TEST(SkinedEntityCpu, TheColourLayoutKeepsColoursAndASubMeshWithoutSkinIsLeftAlone)
{
    auto skeleton = makeSkeleton(1);
    PoseBlender blender(skeleton.get());
    blender.pose(0, glm::quat(1, 0, 0, 0), {0, 5, 0});
    auto mesh = makeSkin({vertex({1, 2, 3}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0})}, {0});
    SkinedEntity entity;
    entity.setCpuSkinning(true);
    entity.setRenderType(6);
    entity.setSkeleton(skeleton.get());
    entity.setSkinMeshes(mesh.get(), nullptr, nullptr);
    entity.setAnimBlender(&blender);
    entity.createCpuColorBuffers();
    // This layout takes 24 bytes: position at 0, four colour bytes at 12 and two texture floats at
    // 16. There is no normal.
    ASSERT_EQ(entity.getCpuVertices(0)->size(), 24u);
    EXPECT_EQ(entity.getCpuVertices(0)->at(12), 255) << "no colours: white";
    entity.updateSkinFrame(nullptr);
    float skinned[3];
    std::memcpy(skinned, entity.getCpuVertices(0)->data(), 12);
    EXPECT_EQ(std::vector<float>(skinned, skinned + 3), (std::vector<float>{1, 7, 3}));
    float uv[2];
    std::memcpy(uv, entity.getCpuVertices(0)->data() + 16, 8);
    EXPECT_EQ(uv[0], 0.25f);

    // A static sub-mesh (no blend elements) keeps its copied vertices.
    SkinnedMesh plain("plain.skin");
    auto* subMesh = new SubMesh(&plain);
    subMesh->addElement(0, PF_RGB32_FLOAT);
    subMesh->allocate(12, 1, 2, 0);
    const float at[3] = {9, 9, 9};
    std::memcpy(subMesh->vertexData(), at, 12);
    plain.adoptSubMesh(subMesh);
    SkinedEntity still;
    still.setCpuSkinning(true);
    still.setSkinMeshes(&plain, nullptr, nullptr);
    still.setAnimBlender(&blender);
    still.createCpuSkinBuffers();
    // The blender does supply a state, yet skinning is refused and the vertices stay as
    // createCpuSkinBuffers wrote them.
    EXPECT_FALSE(still.skinSubMeshOnCpu(0));
    float kept[6];
    std::memcpy(kept, still.getCpuVertices(0)->data(), 24);
    EXPECT_EQ(std::vector<float>(kept, kept + 6), (std::vector<float>{9, 9, 9, 0, 1, 0})) << "normal (0, 1, 0)";
}

TEST(SkinedEntityBox, TheAnimatedBoxIsTheMeshBoxWithoutAState)
{
    auto skeleton = makeSkeleton(1);
    auto mesh = makeSkin({vertex({0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0})}, {0});
    SkinedEntity entity;
    // makeSkin writes raw vertex bytes and sets no box, so the mesh box is invalid, and an invalid
    // result is what shows that it was passed on.
    entity.setSkinMeshes(mesh.get(), nullptr, nullptr);
    EXPECT_FALSE(entity.getAnimatedBoundingBox().isValid);
    PoseBlender blender(skeleton.get());
    entity.setAnimBlender(&blender);
    EXPECT_FALSE(entity.getAnimatedBoundingBox().isValid) << "a state without an animation has no key frame";
}
}
