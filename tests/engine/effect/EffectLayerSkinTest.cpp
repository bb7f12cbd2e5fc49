// The skin layer over skeleton, skin and animation files our mesh writer made, with the test
// template material on headless Mesa.
#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Bone.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/effect/EffectEntityMaterials.h"
#include "engine/effect/EffectLayerSkin.h"
#include "engine/effect/EffectSystem.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/effect/EffectEntityLayerSupport.h"
#include "tests/engine/effect/EffectTestKinds.h"
#include "tests/support/RunOwnFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
// Plays skin layers, with skeleton, animation and optional attached model, inside an effect and
// checks the entities, animation time, attachment and resources that result. The files are read
// from the folder they were made in and copied into the game folder by SetUp. From there a
// SkinSetup goes through addSkin(), which writes a layer to bytes and reads it back, and play()
// prepares, starts and steps the effect. Mesh, skeleton and animation managers are shared by the
// layers of a test, so a look-up by name tells whether some layer still holds a file.
std::string writtenFile(const char* name)
{
    // A file that cannot be opened raises nothing here: the function then returns an empty string,
    // and the trouble shows later, when a layer tries to load it.
    std::ifstream in(std::string(PELORIN_EFFECT_SKIN_DIR) + "/" + name, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    return read.str();
}

// Filled by position in braces: skeleton, animation, bone, model, transparent, keyFrameBegin.
// Members left out keep the defaults below, so {"gone.skel"} changes the skeleton and still names
// arm.anim. A new member belongs at the end, or the existing lists would shift.
struct SkinSetup
{
    const char* skeleton = "arm.skel";
    const char* animation = "arm.anim";
    const char* bone = "";
    const char* model = "";
    bool transparent = false;
    // Above zero, the layer gets two key frames with the second beginning at this time; at zero it
    // gets one.
    std::int32_t keyFrameBegin = 0;
};

class EffectSkinLayer : public ModelEntityTest
{
protected:
    void SetUp() override
    {
        ModelEntityTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        useQueues({"Scene", "SkinnedMeshSpecial", "Bloom"});
        Singleton<MeshManager>::create();
        Singleton<SkeletonManager>::create();
        Singleton<AnimManager>::create();
        for (const char* file : {"arm.skel", "arm.skin", "arm.anim", "armroot.skel", "armroot.anim"})
            writeGameFile(file, writtenFile(file));
        writeGameFile("quad.mesh", meshStream(2, {clipQuad()}));
        // One template serves both look-ups, for the skin and for the attached model. The drawing
        // test installs its own pair over this.
        const auto lookup = [this](const EffectEntityMaterialKey&) { return m_pTemplate; };
        EffectEntityMaterials::install(lookup, lookup);
        effect.setParentSceneNode(&node);
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            // Layers release their meshes, skeletons and animations through the managers, so they
            // go before the managers do.
            effect.unprepare();
            effect.destroyLayers();
            EffectEntityMaterials::install(nullptr, nullptr);
            Singleton<AnimManager>::destroy();
            Singleton<SkeletonManager>::destroy();
            Singleton<MeshManager>::destroy();
        }
        ModelEntityTest::TearDown();
    }

    // Read from the layer's own bytes, as effect files make layers: with their material.
    EffectLayerSkin* addSkin(const SkinSetup& setup, EffectSystem* into = nullptr)
    {
        EffectLayerSkin source;
        ::addKeyFrame(source, 0, 0, setup.keyFrameBegin > 0 ? setup.keyFrameBegin : 10000);
        // With keyFrameBegin at 300, the first key frame covers 0 to 300 and this one starts at
        // 300 and lasts 10000. At zero the single frame above lasts 10000.
        if (setup.keyFrameBegin > 0)
            ::addKeyFrame(source, 0, setup.keyFrameBegin, 10000);
        source.m_strSkin = "arm.skin";
        source.m_strSkeleton = setup.skeleton;
        source.m_strAnimation = setup.animation;
        source.m_strAttachBone = setup.bone;
        source.m_strAttachModel = setup.model;
        source.m_bTransparent = setup.transparent;
        std::string bytes(4096, '\0');
        MemoryDataStream out(bytes.data(), bytes.size());
        source.exportData(out, 0x1000A);
        // The stream ends where the writing ended, so a reader that asks for more than was
        // exported does not get the buffer's padding.
        MemoryDataStream in(bytes.data(), out.tell());
        // Handed to the chosen effect below. The tests keep the returned pointer just for looking
        // and do not delete it.
        auto* layer = new EffectLayerSkin();
        layer->importData(in, 0x1000A);
        (into != nullptr ? *into : effect).addLayer(layer);
        return layer;
    }
    // After this the animation time stands at 2, not 1: the activation adds a step of its own to
    // the 1 ms. Tests that need an exact time count from there.
    void play()
    {
        effect.prepare(true);
        effect.start();
        effect.update(1);
    }
    std::size_t queued(const char* name) const { return m_pScene->getRenderQueue(name)->getRenderables().size(); }

    SceneNode node;
    EffectSystem effect{"fx", false, false};
};
}

TEST_F(EffectSkinLayer, WithoutASceneNodeNothingIsBuiltAndNothingDrawn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectSystem unplaced("unplaced", false, false);
    EffectLayerSkin* layer = addSkin({}, &unplaced);
    unplaced.prepare(true);
    unplaced.start();
    unplaced.update(10);
    // Called with no entity built: the layer has to return without queueing anything instead of
    // reaching for the entity.
    layer->_updateRenderQueue();
    EXPECT_EQ(layer->getNode(), nullptr);
    EXPECT_EQ(layer->getEntity(), nullptr);
    EXPECT_EQ(layer->getAnimBlender(), nullptr);
    EXPECT_EQ(queued("Scene") + queued("SkinnedMeshSpecial"), 0u);
    unplaced.unprepare();
}

TEST_F(EffectSkinLayer, OpaqueSkinsQueueInTheSceneAndUIOrTransparentOnesAsSpecial)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerSkin* opaque = addSkin({});
    play();
    ASSERT_NE(opaque->getEntity(), nullptr);
    opaque->_updateRenderQueue();
    EXPECT_GT(queued("Scene"), 0u);
    EXPECT_EQ(queued("SkinnedMeshSpecial"), 0u);

    // A second effect, made as a UI effect by its second argument. The skin in it is as opaque as
    // the first, so the effect alone accounts for the other queue.
    EffectSystem ui("ui", true, false);
    ui.setParentSceneNode(&node);
    EffectLayerSkin* inWindow = addSkin({}, &ui);
    ui.prepare(true);
    ui.start();
    ui.update(1);
    // The first skin's entries are still in this queue, so the second is checked against the count
    // and not against zero.
    const std::size_t scene = queued("Scene");
    inWindow->_updateRenderQueue();
    EXPECT_EQ(queued("Scene"), scene);
    EXPECT_GT(queued("SkinnedMeshSpecial"), 0u);
    // TearDown looks after the fixture's effect; this local one is unprepared here, while its
    // parent node and the managers exist.
    ui.unprepare();
}

TEST_F(EffectSkinLayer, ATransparentSkinTakesTheLayersColourEveryFrame)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SkinSetup setup;
    setup.transparent = true;
    EffectLayerSkin* layer = addSkin(setup);
    play();
    ASSERT_NE(layer->getEntity(), nullptr);
    EXPECT_EQ(layer->getEntity()->getRenderType(), 3);
    // Two shades in a row, because a layer that took its colour once and then kept it would pass
    // with a single one.
    for (float shade : {0.25f, 0.75f})
    {
        layer->m_colour = Color{shade, shade, shade, shade};
        layer->_updateRenderQueue();
        EXPECT_EQ(layer->getEntity()->getNaturalColor(), Vector4(shade, shade, shade, shade));
    }
    EXPECT_GT(queued("SkinnedMeshSpecial"), 0u);
}

TEST_F(EffectSkinLayer, TheAnimationCountsFromTheCurrentKeyFramesBeginAndARestartResetsIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SkinSetup setup;
    // Splits the layer's time at 300, so that the second update below crosses into another key
    // frame.
    setup.keyFrameBegin = 300;
    EffectLayerSkin* layer = addSkin(setup);
    play();
    // The first frame's 1 ms and the activation's one more step.
    effect.update(100);
    EXPECT_EQ(layer->getAnimTime(), 102);
    EXPECT_EQ(layer->getAnimState()->getTimePosition(), 102u);
    // The layer's time goes from 102 to 352. Counted from the second key frame's beginning, that
    // is 352 - 300 = 52.
    effect.update(250);
    EXPECT_EQ(layer->getAnimTime(), 52) << "the second key frame began at 300";
    layer->restart();
    EXPECT_EQ(layer->getAnimTime(), 0);
}

TEST_F(EffectSkinLayer, TheAttachedModelFollowsItsBoneAFlaggedBonesParentAndAFlaggedRootItself)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* what;
        SkinSetup setup;
        const char* pivot;
    };
    // The last column names the bone whose placement the attachment should take. It differs from
    // the attach bone in the second case, where b_hand is flagged and its parent b_arm stands in;
    // a flagged root has no parent to go to and serves itself.
    const Case cases[] = {
        {"a plain bone", {"arm.skel", "arm.anim", "b_arm", "quad.mesh"}, "b_arm"},
        {"a flagged bone: its parent", {"arm.skel", "arm.anim", "b_hand", "quad.mesh"}, "b_arm"},
        {"a flagged root: the root", {"armroot.skel", "armroot.anim", "b_mount", "quad.mesh"}, "b_mount"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EffectLayerSkin* layer = addSkin(c.setup);
        play();
        // Brings the animation time to 502, well inside the turn, so that the pose differs clearly
        // from rest.
        effect.update(500);
        ASSERT_NE(layer->getAttachEntity(), nullptr);
        ASSERT_NE(layer->getAttachNode(), nullptr);
        const Bone* pivot = layer->getAnimBlender()->getSkeleton()->getBone(c.pivot);
        ASSERT_NE(pivot, nullptr);
        // A flagged root has no blended pose (the blender poses the bones, not the marks): it
        // keeps its rest placement.
        const Quaternion* posed = layer->getAnimBlender()->getBoneOrientation(pivot->getId());
        const Quaternion rotation = posed != nullptr ? *posed : Quaternion::IDENTITY;
        const Vector3* moved = layer->getAnimBlender()->getBonePosition(pivot->getId());
        const Vector3 translation = moved != nullptr ? *moved : Vector3(0.0f, 0.0f, 0.0f);
        // A missing pose is accepted for a flagged bone and for no other. Without this check the
        // fallbacks to identity and zero above would hide a blender that posed nothing.
        EXPECT_EQ(posed != nullptr, !pivot->isDummy());
        if (posed != nullptr)
        {
            EXPECT_NE(rotation, Quaternion::IDENTITY) << "half way through the turn";
        }
        // The blended pose is applied on top of the bone's rest orientation; with an identity pose
        // the rest orientation is left as it is.
        const Quaternion expected = rotation * pivot->getOrientation();
        const Quaternion placed = layer->getAttachNode()->getLocalOrientation();
        EXPECT_NEAR(placed.w, expected.w, 1e-6f);
        EXPECT_NEAR(placed.z + placed.y, expected.z + expected.y, 1e-6f);
        // The rest position is turned by the pose first and moved afterwards. Adding the
        // translation before the turn would swing it round as well.
        const Vector3 position = translation + rotation * pivot->getPosition();
        EXPECT_EQ(layer->getAttachNode()->getLocalPosition(), position);
        // For b_hand the node follows the parent, so the model sits on a further node below it
        // that makes up for the hand's own place. In the other two cases the entity hangs on the
        // attach node directly.
        const bool flaggedBelow = std::string(c.setup.bone) == "b_hand";
        EXPECT_EQ(layer->getAttachEntity()->getSceneNode() != layer->getAttachNode(), flaggedBelow);
        // Clears the layer away before the next case, since play() would otherwise run the earlier
        // layers along with the new one.
        effect.unprepare();
        effect.destroyLayers();
    }
}

TEST_F(EffectSkinLayer, AnAttachBoneWithoutAModelOrAnUnknownBoneBuildsNoAttachment)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerSkin* boneOnly = addSkin({"arm.skel", "arm.anim", "b_arm", ""});
    EffectLayerSkin* unknown = addSkin({"arm.skel", "arm.anim", "b_none", "quad.mesh"});
    play();
    // Neither layer has an attachment, yet both have their skin entity: an attachment that cannot
    // be made does not stop the skin.
    for (const EffectLayerSkin* layer : {boneOnly, unknown})
    {
        EXPECT_NE(layer->getEntity(), nullptr);
        EXPECT_EQ(layer->getAttachEntity(), nullptr);
        EXPECT_EQ(layer->getAttachNode(), nullptr);
    }
}

TEST_F(EffectSkinLayer, EveryResourceIsReleasedByUnprepare)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The flagged b_hand gives the largest set to release: skin, attached model, and the further
    // node below the attach node.
    EffectLayerSkin* layer = addSkin({"arm.skel", "arm.anim", "b_hand", "quad.mesh"});
    play();
    ASSERT_NE(layer->getAttachEntity(), nullptr);
    EXPECT_NE(MeshManager::Instance()->getByName("arm.skin"), nullptr);
    EXPECT_NE(SkeletonManager::Instance()->getByName("arm.skel"), nullptr);
    EXPECT_NE(AnimManager::Instance()->getByName("arm.anim"), nullptr);
    effect.unprepare();
    EXPECT_EQ(MeshManager::Instance()->getByName("arm.skin"), nullptr);
    EXPECT_EQ(MeshManager::Instance()->getByName("quad.mesh"), nullptr);
    EXPECT_EQ(SkeletonManager::Instance()->getByName("arm.skel"), nullptr);
    EXPECT_EQ(AnimManager::Instance()->getByName("arm.anim"), nullptr);
    EXPECT_EQ(layer->getNode(), nullptr);
    // The layer's nodes were made under this one, so no child may be left behind.
    EXPECT_TRUE(node.getChildren().empty());
    EXPECT_FALSE(layer->isPrepared());
}

TEST_F(EffectSkinLayer, TheMissingResourceBoxNeedsTheCheckAndTheMessageBoxSwitches)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::vector<std::string> boxes;
    Root::setMessageBoxPresenter([&boxes](const String& text, const String&) {
        if (std::string(text.c_str()).rfind("EffectLayerSkin", 0) == 0)
            boxes.emplace_back(text.c_str());
        return 1;
    });
    struct Case
    {
        bool check;
        bool messageBox;
        SkinSetup setup;
        std::vector<std::string> expected;
    };
    // The first two rows have one switch off each and expect silence. In the third row skeleton
    // and animation are both missing but just the skeleton is reported; the fourth has the
    // skeleton in place and so reaches the animation, and the fifth reaches the attached model.
    const Case cases[] = {
        {false, true, {"gone.skel"}, {}},
        {true, false, {"gone.skel"}, {}},
        {true, true, {"gone.skel", "gone.anim"}, {"EffectLayerSkin Skelton [ gone.skel ] Not Find"}},
        {true, true, {"arm.skel", "gone.anim"}, {"EffectLayerSkin Animation [ gone.anim ] Not Find"}},
        {true, true, {"arm.skel", "arm.anim", "b_arm", "gone.mesh"}, {"EffectLayerSkin Model [ gone.mesh ] Not Find"}},
        {true, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setup.skeleton);
        boxes.clear();
        // Both switches are set before addSkin(), because the check happens while the layer is
        // read; nothing is played in this test.
        m_pRoot->setResourceCheck(c.check);
        m_pRoot->getRenderSettings().switches().enableMessageBox = c.messageBox;
        addSkin(c.setup);
        EXPECT_EQ(boxes, c.expected);
    }
    // The presenter refers to the local list of boxes, which ends with this test.
    Root::setMessageBoxPresenter(nullptr);
    m_pRoot->setResourceCheck(false);
}
}

namespace ZEPH
{
// A frame of a skin layer at a fixed time against the same skin and pose drawn by a skinned
// entity placed by hand: the effect's node, then the record's uniform scale and position, and a
// blender of its own at the layer's animation time. Both skin on the GPU through the engine's
// skinning program, in flat white.
TEST_F(EffectSkinLayer, ASkinLayerDrawsAsASkinnedEntityPlacedAtItsRecord)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::ifstream source(std::string(PELORIN_ENGINE_SHADERS) + "/tesselator_skin.vs");
    std::stringstream read;
    read << source.rdbuf();
    // The engine's skinning probe, placed as the mesh programs place a vertex: matWVP times it.
    std::string skinVertex = read.str();
    const std::string rowPlacement = "vec4(skinned(vec4(inPosition, 1.0)), 1.0) * matWVP";
    // Stops the test if the shader no longer holds this exact text. Without it, find() would give
    // npos and replace() would throw.
    ASSERT_NE(skinVertex.find(rowPlacement), std::string::npos);
    // Swaps the sides of the product. A vector times a matrix equals the transposed matrix times
    // that vector, so the order decides whether matWVP is read by rows or by columns.
    skinVertex.replace(skinVertex.find(rowPlacement), rowPlacement.size(),
                       "matWVP * vec4(skinned(vec4(inPosition, 1.0)), 1.0)");
    // One colour for the whole skin, so that a difference between the pictures comes from placing
    // or posing and not from texture or light.
    const char* flatPixel =
        "#version 300 es\nprecision highp float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
    const Ref<Material> skinned = templateMaterial("EffectSkinGolden", skinVertex.c_str(), flatPixel);
    // Replaces the fixture's look-ups: the first still gives the template, the second the skinning
    // material. The capture by value holds a reference to that material for as long as the look-up
    // is installed.
    EffectEntityMaterials::install([this](const EffectEntityMaterialKey&) { return m_pTemplate; },
                                   [skinned](const EffectEntityMaterialKey&) { return skinned; });
    // Switched on before play(), which builds the layer's entity.
    m_pRoot->setHardwareSkinning(true);
    EffectLayerSkin* layer = addSkin({});
    EffectKeyFrame* keyFrame = layer->getKeyFrames()[0];
    keyFrame->m_vPosition = Vector3(0.1f, -0.8f, 0.0f);
    keyFrame->m_fScale = 0.6f;
    node.setLocalPosition(Vector3(0.1f, 0.0f, 0.0f));
    node.update(true);
    play();
    // Half way through the arm's quarter turn: the first frame's 1 ms and the activation's one
    // more step.
    effect.update(498);
    ASSERT_EQ(layer->getAnimTime(), 500);
    ASSERT_NE(layer->getEntity(), nullptr);
    // Widened threefold, so that the thin arm covers whole pixels.
    Matrix4 viewProjection = Matrix4::IDENTITY;
    // Element 0 scales x. The skin's origin, at 0.1 + 0.1 = 0.2 in the world, is drawn at 0.2 * 3
    // = 0.6, while y stays at -0.8.
    viewProjection[0] = 3.0f;
    const auto draw = [&](SkinedEntity& drawn) {
        drawn.updateSkinFrame(&viewProjection);
        beginTarget();
        drawn.render();
        return targetPixels();
    };
    const auto ours = draw(*layer->getEntity());

    // Hung under the effect's node like the layer's own, so the node's 0.1 shift reaches both and
    // just the record's values are repeated here.
    SceneNode* placed = node.createChild();
    placed->setLocalScaling(Vector3(0.6f, 0.6f, 0.6f));
    placed->setLocalPosition(Vector3(0.1f, -0.8f, 0.0f));
    placed->update(false);
    // A state of its own over the same animation: the time is set straight to 500 instead of being
    // played there, and the layer's state is not disturbed.
    AnimState state(layer->getAnimState()->getAnimation());
    state.setLength(state.getAnimation()->getLength());
    state.setTimePosition(500);
    AnimBlender blender(layer->getAnimBlender()->getSkeleton());
    blender.setBlendMode(0);
    blender.setAnimState(&state, 0);
    // A step of zero works out the pose for the time set above without moving on from 500.
    blender.frameMove(0);
    // Declared after the state and the blender it is given pointers to, so it is destroyed before
    // them.
    SkinedEntity byHand(placed);
    byHand.setCpuSkinning(false);
    byHand.setMaterial(skinned);
    byHand.setSkeleton(blender.getSkeleton());
    // Found by name without loading, since the layer already holds the skin; the layer has to stay
    // prepared while this entity is used.
    byHand.setSkinMeshes(static_cast<Mesh*>(MeshManager::Instance()->getByName("arm.skin")), nullptr, nullptr);
    byHand.setAnimBlender(&blender);
    byHand.createRenderable(false, false);
    const auto reference = draw(byHand);
    EXPECT_EQ(ours, reference);
    // The material writes white, so a non-zero red marks a covered pixel. The two bounds rule out
    // a match between two blank or two fully covered targets.
    const auto lit = std::count_if(ours.begin(), ours.end(), [](const auto& p) { return p[0] != 0; });
    EXPECT_GT(lit, 0) << "the arm is drawn";
    EXPECT_LT(lit, Size * Size) << "and placed, not over the whole target";
    // Kept for a look, rows from the top, whole however many runs write it at once.
    const std::string kept = std::string(PELORIN_EFFECT_DRAWN) + "/skin_layer.ppm";
    const std::string own = TestSupport::runOwnPath(kept);
    std::ofstream picture(own, std::ios::binary);
    picture << "P6\n" << Size << " " << Size << "\n255\n";
    // The target's first row is the lowest, while a PPM begins with the top one, so the rows are
    // written backwards. Three bytes of each pixel go out, as the format has no alpha.
    for (std::int32_t row = Size - 1; row >= 0; --row)
        for (std::int32_t column = 0; column < Size; ++column)
            picture.write(reinterpret_cast<const char*>(ours[std::size_t(row) * Size + column].data()), 3);
    // Closed first, so that the whole picture is on disk when it is passed on.
    picture.close();
    TestSupport::keepForALook(own, kept);
    node.destroyChild(placed);
}
}

namespace ZEPH
{
TEST_F(EffectSkinLayer, TheEntitiesAreRebuiltOnlyWhenFollowingQualityAndTheLevelLeavesOrReachesZero)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerSkin* still = addSkin({});
    EffectLayerSkin* follows = addSkin({"arm.skel", "arm.anim", "b_arm", "quad.mesh"});
    // Set before play(), so the quality level is followed from the first build on.
    follows->m_bFollowQuality = true;
    play();
    const SkinedEntity* stillEntity = still->getEntity();
    const SkinedEntity* before = follows->getEntity();
    const ModelEntity* attachedBefore = follows->getAttachEntity();
    ASSERT_NE(attachedBefore, nullptr);
    RenderSettings& settings = m_pRoot->getRenderSettings();
    for (const EffectQualityStep& step : kEffectQualitySteps)
    {
        SCOPED_TRACE(step.level);
        settings.setCurQualityLevel(step.level);
        effect.update(1);
        EXPECT_EQ(still->getEntity(), stillEntity);
        // Skin and attached model are replaced in the same step or not at all; both are compared
        // with the previous step's entities.
        EXPECT_EQ(follows->getEntity() != before, step.replaced);
        EXPECT_EQ(follows->getAttachEntity() != attachedBefore, step.replaced);
        ASSERT_NE(follows->getEntity(), nullptr);
        ASSERT_NE(follows->getAttachEntity(), nullptr);
        EXPECT_EQ(follows->getEntity()->getSceneNode(), follows->getNode());
        // A new entity starts without a blender and a node. Should the rebuild forget either, the
        // skin would lose its pose or the attachment its bone.
        EXPECT_EQ(follows->getEntity()->getAnimBlender(), follows->getAnimBlender());
        EXPECT_EQ(follows->getAttachEntity()->getSceneNode(), follows->getAttachNode());
        before = follows->getEntity();
        attachedBefore = follows->getAttachEntity();
    }
}

TEST_F(EffectSkinLayer, ACopyTakesTheNamesAndFlagsAndHoldsTheFilesItNames)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // This layer is added but not played, so it loads none of its files; whatever the managers
    // hold below was loaded by the copy.
    EffectLayerSkin* source = addSkin({"arm.skel", "arm.anim", "b_hand", "quad.mesh", true});
    source->m_bFollowQuality = true;
    source->m_fBrightnessEnhance = 0.25f;
    {
        // Lives in a block of its own, so that its end, and the release that comes with it, can be
        // checked within the test.
        EffectLayerSkin copy;
        source->copyAttributesTo(&copy);
        EXPECT_EQ(copy.m_strSkin, "arm.skin");
        EXPECT_EQ(copy.m_strSkeleton, "arm.skel");
        EXPECT_EQ(copy.m_strAnimation, "arm.anim");
        EXPECT_EQ(copy.m_strAttachBone, "b_hand");
        EXPECT_EQ(copy.m_strAttachModel, "quad.mesh");
        EXPECT_TRUE(copy.m_bTransparent);
        EXPECT_TRUE(copy.m_bFollowQuality);
        EXPECT_EQ(copy.m_fBrightnessEnhance, 0.25f);
        EXPECT_EQ(copy.getKeyFrames().size(), source->getKeyFrames().size());
        EXPECT_NE(SkeletonManager::Instance()->getByName("arm.skel"), nullptr) << "the copy holds its files";
        EXPECT_NE(AnimManager::Instance()->getByName("arm.anim"), nullptr);
        EXPECT_NE(MeshManager::Instance()->getByName("arm.skin"), nullptr);
        EXPECT_NE(MeshManager::Instance()->getByName("quad.mesh"), nullptr);
    }
    EXPECT_EQ(SkeletonManager::Instance()->getByName("arm.skel"), nullptr) << "and lets them go with it";
    EXPECT_EQ(MeshManager::Instance()->getByName("quad.mesh"), nullptr);
}

TEST_F(EffectSkinLayer, TheResourcesCollectedAreTheLoadedFilesAndTheirTextures)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EffectLayerSkin* layer = addSkin({"arm.skel", "arm.anim", "b_arm", "quad.mesh"});
    EXPECT_TRUE(collectedResources(*layer).empty()) << "nothing is loaded yet";
    play();
    // Skeleton and animation come first, then each mesh with its texture ahead of it: arm.png
    // before arm.skin and quad.png before quad.mesh. The comparison is by order as well as by
    // name.
    EXPECT_EQ(collectedResources(*layer),
              (std::vector<std::string>{"arm.skel", "arm.anim", "arm.png", "arm.skin", "quad.png", "quad.mesh"}));
}
}
