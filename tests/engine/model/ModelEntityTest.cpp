#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"

#include <array>
#include <cmath>
#include <memory>
#include <functional>
#include <utility>

namespace ZEPH
{
namespace
{
struct ColourCase
{
    const char* what;
    std::function<void(TestModelEntity&, Root&, SceneManager&)> change;
    Vector4 expected;
};
}

TEST_F(ModelEntityTest, TheFinalColourFollowsTheColourModel)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const ColourCase cases[] = {
        {"brightness 0.5 at quality 1",
         [](TestModelEntity& e, Root& root, SceneManager&) {
             root.getRenderSettings().setCurQualityLevel(1);
             e.setBrightness({0.5f, 0.5f, 0.5f, 1.0f});
         },
         {0.5f, 0.5f, 0.5f, 0.0f}},
        {"quality 0 with natural colour 0.5 halves r, g and b",
         [](TestModelEntity& e, Root& root, SceneManager&) {
             root.getRenderSettings().setCurQualityLevel(0);
             e.setNaturalColor({0.5f, 0.5f, 0.5f, 0.5f});
         },
         {0.3f, 0.3f, 0.3f, 0.0f}},
        {"the replace mode sets alpha to 1 whatever the natural colour",
         [](TestModelEntity& e, Root& root, SceneManager&) {
             root.getRenderSettings().setCurQualityLevel(0);
             e.setNaturalColor({0.5f, 0.5f, 0.5f, 0.5f});
             e.setUseOverlayColorReplaceMode(true);
         },
         {0.3f, 0.3f, 0.3f, 1.0f}},
        {"a UI actor takes the scene's UI-actor brightness",
         [](TestModelEntity& e, Root& root, SceneManager& scene) {
             root.getRenderSettings().setCurQualityLevel(1);
             const float ui[4] = {0.2f, 0.4f, 0.8f, 1.0f};
             scene.setUiActorBrightness(ui);
             e.setUiActor(true);
             e.setBrightness({0.9f, 0.9f, 0.9f, 1.0f});
         },
         {0.2f, 0.4f, 0.8f, 0.0f}},
        {"scales 2 and 3 multiply the overlay, factor and offset into 6",
         [](TestModelEntity& e, Root& root, SceneManager&) {
             root.getRenderSettings().setCurQualityLevel(1);
             e.setLocalBrightnessScale(2.0f);
             e.setBrightnessScale(3.0f);
             e.setAmbientOffset(0.4f);
         },
         {6.0f, 6.0f, 6.0f, 0.0f}},
    };
    for (const ColourCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestModelEntity e(m_pNode.get());
        c.change(e, *m_pRoot, *m_pScene);
        const Vector4& got = e.getFinalColor();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "component " << i;
    }
    TestModelEntity e(m_pNode.get());
    e.setLocalBrightnessScale(2.0f);
    e.setBrightnessScale(3.0f);
    EXPECT_FLOAT_EQ(e.getBrightnessProduct(), 6.0f);

    // A template's look given at once ends where its three setters one by one end.
    m_pRoot->getRenderSettings().setCurQualityLevel(1);
    const Vector4 overlay(0.5f, 0.25f, 2.0f, 0.0f);
    TestModelEntity oneByOne(m_pNode.get());
    oneByOne.setBrightnessScale(3.0f);
    oneByOne.setLocalBrightnessScale(0.5f);
    oneByOne.setOverlayColor(overlay);
    oneByOne.setUseOverlayColorReplaceMode(true);
    TestModelEntity atOnce(m_pNode.get());
    atOnce.setBrightnessScale(3.0f);
    atOnce.setOverlayLook(0.5f, overlay, true);
    EXPECT_EQ(atOnce.getFinalColor(), oneByOne.getFinalColor());
    EXPECT_EQ(atOnce.getOverlayColor(), overlay);
    EXPECT_EQ(atOnce.getUseOverlayColorReplaceMode(), 1);
    EXPECT_FLOAT_EQ(atOnce.getLocalBrightnessScale(), 0.5f);
    EXPECT_FLOAT_EQ(atOnce.getBrightnessProduct(), 1.5f);
}

TEST_F(ModelEntityTest, AnUnchangedBrightnessDoesNotRecomputeAndAnAlphaOnlyChangeDoes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pRoot->getRenderSettings().setCurQualityLevel(1);
    TestModelEntity e(m_pNode.get());
    e.setBrightness({0.5f, 0.5f, 0.5f, 1.0f});
    // A value set behind the colour model's back shows whether a setter recomputed.
    e.changeDrawValues().multiCalColor = Vector4(9.0f, 9.0f, 9.0f, 9.0f);
    e.setBrightness({0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(e.getFinalColor(), Vector4(9.0f, 9.0f, 9.0f, 9.0f));
    e.setAmbientOffset(1e-7f);
    EXPECT_EQ(e.getFinalColor(), Vector4(9.0f, 9.0f, 9.0f, 9.0f)) << "changes below 1e-6 are ignored";
    e.setBrightness({0.5f, 0.5f, 0.5f, 0.25f});
    EXPECT_EQ(e.getFinalColor(), Vector4(0.5f, 0.5f, 0.5f, 0.0f));
}

TEST_F(ModelEntityTest, LodSelectionFallsBackToTheNextFilledListAndDestructionDeletesEachRenderableOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CountingRenderable::alive = 0;
    {
        // Queued renderables point back at their queue, which outlives them.
        RenderQueue queue("LodQueue");
        TestModelEntity e(m_pNode.get());
        e.fillCounting(e.mainList(), 2);
        e.fillCounting(e.lodList(1), 2);
        e.setLodLevel(2);
        EXPECT_EQ(&e.chooseLodRenderables(), &e.getLodRenderables(1)) << "level 2 without a second list";
        e.fillCounting(e.lodList(2), 1);
        EXPECT_EQ(&e.chooseLodRenderables(), &e.getLodRenderables(2));
        e.setLodLevel(1);
        EXPECT_EQ(&e.chooseLodRenderables(), &e.getLodRenderables(1));
        e.setLodLevel(0);
        EXPECT_EQ(&e.chooseLodRenderables(), &e.getRenderables());

        // A frame drawn at the second level leaves every list as it was.
        e.setLodLevel(2);
        e.addToRenderQueue(&queue, 0, false, true);
        ASSERT_EQ(queue.getRenderables().size(), 1u);
        EXPECT_EQ(queue.getRenderables()[0], e.getLodRenderables(2)[0]);
        EXPECT_EQ(e.getRenderables().size(), 2u);
        EXPECT_EQ(CountingRenderable::alive, 5);
    }
    EXPECT_EQ(CountingRenderable::alive, 0);

    TestModelEntity e(m_pNode.get());
    e.fillCounting(e.mainList(), 1);
    e.setLodLevel(1);
    EXPECT_EQ(&e.chooseLodRenderables(), &e.getRenderables()) << "level 1 without a first list keeps the main list";
}

// A kept queueing is queued again without reading the entity: every writer of what a queueing
// reads of the entity makes it forget the kept queueing, and values no queueing reads leave it.
TEST_F(ModelEntityTest, EveryChangeOfWhatAQueueingReadsForgetsTheKeptQueueing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* what;
        std::function<void(TestModelEntity&)> change;
        bool forgets;
    };
    SceneNode other;
    const Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    Matrix4 elsewhere;
    elsewhere.setTranslation(Vector3(0.0f, 0.0f, 4.0f));
    const Case cases[] = {
        {"node", [&](TestModelEntity& e) { e.setSceneNode(&other); }, true},
        {"meshes", [](TestModelEntity& e) { e.setMeshes(e.getMesh(0), nullptr, nullptr); }, true},
        {"render type", [](TestModelEntity& e) { e.setRenderType(4); }, true},
        {"level of detail", [](TestModelEntity& e) { e.setLodLevel(1); }, true},
        {"batch key", [](TestModelEntity& e) { e.setBatchKey(3, "batch.png"); }, true},
        {"leaving the batch", [](TestModelEntity& e) { e.leaveStaticBatch(); }, true},
        {"bloom", [](TestModelEntity& e) { e.setUseBloom(true); }, true},
        {"edge", [&](TestModelEntity& e) { e.setEdge(true, red); }, true},
        {"edge with depth", [&](TestModelEntity& e) { e.setEdgeWithDepth(true, red, 0.1f); }, true},
        {"ghost", [&](TestModelEntity& e) { e.setGhost(true, red, 1, 2); }, true},
        {"alpha colour", [](TestModelEntity& e) { e.setAlphaColor(Vector4(1.0f, 1.0f, 1.0f, 0.0f)); }, true},
        {"discard alpha", [](TestModelEntity& e) { e.setDiscardAlpha(0.5f); }, true},
        {"a draw value written", [](TestModelEntity& e) { e.changeDrawValues().alphaColor.w = 0.0f; }, true},
        {"matrices made with another view-projection", [&](TestModelEntity& e) { e.updateMatrices(&elsewhere); },
         true},
        {"renderables built again", [](TestModelEntity& e) { e.createRenderable(false, true, 0, -1); }, true},
        {"brightness", [](TestModelEntity& e) { e.setBrightness({0.5f, 0.5f, 0.5f, 1.0f}); }, false},
        {"alpha", [](TestModelEntity& e) { e.setAlpha(0.5f); }, false},
        {"real shadow", [](TestModelEntity& e) { e.setReceiveRealShadow(1.0f); }, false},
    };
    RenderQueue queue("KeptQueue");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestModelEntity& e = entity(mesh());
        e.createRenderable(false, true, 0, -1);
        // Matrices made with the node's written matrix and the active camera: a kept queueing's.
        m_pNode->setWorldMatrix(Matrix4::IDENTITY);
        e.updateMatrices(nullptr);
        KeptQueueing kept;
        e.keepQueueing(kept, &queue);
        ASSERT_TRUE(kept.isKept());
        c.change(e);
        EXPECT_EQ(!kept.isKept(), c.forgets);
    }
}

// The node tells the kept queueing when it moves or is marked, which the entity does not see:
// the queueing is then no longer made again from what was kept, whose sorting place and matrices
// were the node's old ones. A node that goes is a change too (the sanitizer build sees a read of
// it).
TEST_F(ModelEntityTest, AKeptQueueingIsNotMadeAgainAfterItsNodeChanged)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* what;
        std::function<void(SceneNode& parent, SceneNode*& node)> change;
        bool requeues;
    };
    Matrix4 elsewhere;
    elsewhere.setTranslation(Vector3(0.0f, 0.0f, 4.0f));
    const Case cases[] = {
        {"nothing", [](SceneNode&, SceneNode*&) {}, true},
        {"the same world matrix written", [](SceneNode&, SceneNode*& n) { n->setWorldMatrix(Matrix4::IDENTITY); },
         true},
        {"another world matrix written", [&](SceneNode&, SceneNode*& n) { n->setWorldMatrix(elsewhere); }, false},
        {"its parent moved", [](SceneNode& p, SceneNode*&) { p.setLocalPosition(Vector3(0.0f, 1.0f, 0.0f)); }, false},
        {"a CSG shape", [](SceneNode&, SceneNode*& n) { n->setIsCSGShape(true); }, false},
        {"destroyed", [](SceneNode& p, SceneNode*& n) { p.destroyChild(std::exchange(n, nullptr)); }, false},
    };
    RenderQueue queue("KeptQueue");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SceneNode parent;
        SceneNode* node = parent.createChild();
        TestModelEntity& e = entity(mesh());
        e.setSceneNode(node);
        e.createRenderable(false, true, 0, -1);
        node->setWorldMatrix(Matrix4::IDENTITY);
        e.updateMatrices(nullptr);
        KeptQueueing kept;
        e.keepQueueing(kept, &queue);
        ASSERT_TRUE(kept.isKept());
        c.change(parent, node);
        EXPECT_TRUE(kept.isKept()) << "the entity saw no change";
        EXPECT_EQ(e.requeueKept(kept, &queue, 0), c.requeues);
        EXPECT_EQ(queue.getRenderables().size(), c.requeues ? 1u : 0u);
        queue.clearRenderables();
        // The fixture's node outlives the entity.
        e.setSceneNode(m_pNode.get());
    }
}

TEST_F(ModelEntityTest, MeshesBySlotAndSubMeshMaterialsOutsideTheListAreNull)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* main = mesh();
    TestModelEntity& e = entity(main);
    EXPECT_EQ(e.getMesh(1), nullptr);
    EXPECT_EQ(e.getMesh(7), main);
    e.createRenderable(false, true, 0, -1);
    ASSERT_EQ(e.getRenderables().size(), 1u);
    EXPECT_TRUE(e.getSubMeshMaterial(0));
    EXPECT_FALSE(e.getSubMeshMaterial(1));
    EXPECT_FALSE(e.getSubMeshMaterial(-1));
}

TEST_F(ModelEntityTest, MatricesAreRecomputedOnlyWhenTheWorldOrTheViewProjectionChanges)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = entity(mesh());
    m_pNode->setLocalPosition({1.0f, 2.0f, 3.0f});
    Matrix4 vp = Matrix4::IDENTITY;
    vp.m[0] = 2.0f;
    vp.m[5] = 3.0f;
    e.updateFrame(&vp, false, false);
    const Matrix4 expected = Matrix4::multiply(m_pNode->getWorldMatrix(), vp);
    EXPECT_EQ(e.getWvpMatrix(), expected);
    EXPECT_EQ(e.getWvpMatrix().m[12], 2.0f) << "world x view-projection: the translation is scaled";
    EXPECT_EQ(e.getViewProjMatrix(), vp);

    // A stale value the entity would overwrite if it multiplied again.
    e.changeDrawValues().worldViewProjection = Matrix4::ZERO;
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::ZERO);
    m_pNode->setLocalPosition({4.0f, 2.0f, 3.0f});
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWvpMatrix().m[12], 8.0f);
    vp.m[0] = 1.0f;
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWvpMatrix().m[12], 4.0f);
}

// Several cameras in turn, more than the kept view-projections: an entity handed another camera,
// or a camera whose matrix moved, multiplies again; one handed its camera's same matrix does not.
TEST_F(ModelEntityTest, EachCameraIsKeptApartAndAMovedOneMultipliesAgain)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = entity(mesh());
    TestModelEntity& other = entity(mesh());
    m_pNode->setLocalPosition({1.0f, 0.0f, 0.0f});
    std::array<Matrix4, 6> cameras;
    for (std::size_t i = 0; i < cameras.size(); ++i)
    {
        cameras[i] = Matrix4::IDENTITY;
        cameras[i].m[0] = float(i + 1);
    }
    for (int round = 0; round < 2; ++round)
        for (const Matrix4& camera : cameras)
        {
            e.updateFrame(&camera, false, false);
            EXPECT_EQ(e.getWvpMatrix().m[12], camera.m[0]) << "round " << round;
        }

    // The other entity moves the camera between two of the first one's frames.
    Matrix4& moving = cameras[0];
    e.updateFrame(&moving, false, false);
    other.updateFrame(&moving, false, false);
    moving.m[0] = 9.0f;
    other.updateFrame(&moving, false, false);
    e.updateFrame(&moving, false, false);
    EXPECT_EQ(e.getWvpMatrix().m[12], 9.0f);
    EXPECT_EQ(other.getWvpMatrix().m[12], 9.0f);
    e.changeDrawValues().worldViewProjection = Matrix4::ZERO;
    e.updateFrame(&moving, false, false);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::ZERO) << "the same matrix: nothing multiplied";

    // Steps within the tolerance that add up past it multiply again.
    moving.m[13] += 0.00006f;
    e.updateFrame(&moving, false, false);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::ZERO) << "within the tolerance";
    moving.m[13] += 0.00006f;
    e.updateFrame(&moving, false, false);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::multiply(m_pNode->getWorldMatrix(), moving));
}

TEST_F(ModelEntityTest, ACameraHandedAgainAfterAnotherMultipliesOnlyIfItMovedMeanwhile)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = entity(mesh());
    TestModelEntity& other = entity(mesh());
    m_pNode->setLocalPosition({1.0f, 0.0f, 0.0f});
    Matrix4 first = Matrix4::IDENTITY;
    first.m[0] = 2.0f;
    Matrix4 second = Matrix4::IDENTITY;
    second.m[0] = 3.0f;

    e.updateFrame(&first, false, false);
    other.updateFrame(&second, false, false);
    e.changeDrawValues().worldViewProjection = Matrix4::ZERO;
    e.updateFrame(&first, false, false);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::ZERO) << "the same camera after another: nothing multiplied";

    // Moved in place while the other camera was the one handed last.
    other.updateFrame(&second, false, false);
    first.m[0] = 5.0f;
    e.updateFrame(&first, false, false);
    EXPECT_EQ(e.getWvpMatrix().m[12], 5.0f);
    other.updateFrame(&first, false, false);
    EXPECT_EQ(other.getWvpMatrix().m[12], 5.0f) << "the other entity takes the moved camera too";
}

// Each entity tells one framed a few before it that it came after; entities destroyed between
// frames, the last framed among them, and a new one that may take a freed one's place, leave the
// others' products those of their own nodes, framed in any order.
TEST_F(ModelEntityTest, EntitiesFramedInTurnKeepTheirOwnProductsWhileOthersComeAndGo)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* shared = mesh();
    std::vector<std::unique_ptr<SceneNode>> nodes;
    std::vector<std::unique_ptr<TestModelEntity>> framed;
    const auto add = [&] {
        nodes.push_back(std::make_unique<SceneNode>());
        nodes.back()->setLocalPosition({float(nodes.size()), 0.0f, 0.0f});
        framed.push_back(std::make_unique<TestModelEntity>(nodes.back().get()));
        framed.back()->setMeshes(shared, nullptr, nullptr);
    };
    for (int i = 0; i < 4; ++i)
        add();
    Matrix4 vp = Matrix4::IDENTITY;
    const auto frameAll = [&](bool reversed, float scale, const char* step) {
        vp.m[0] = scale;
        std::vector<TestModelEntity*> order;
        for (const auto& e : framed)
            if (e)
                order.push_back(e.get());
        if (reversed)
            std::reverse(order.begin(), order.end());
        for (TestModelEntity* e : order)
            e->updateFrame(&vp, false, false);
        for (std::size_t i = 0; i < framed.size(); ++i)
        {
            if (!framed[i])
                continue;
            EXPECT_EQ(framed[i]->getWvpMatrix(), Matrix4::multiply(nodes[i]->getWorldMatrix(), vp))
                << step << ", entity " << i;
        }
    };
    frameAll(false, 2.0f, "in order");
    framed[3].reset();
    framed[1].reset();
    frameAll(true, 3.0f, "reversed after the last framed and a middle one went");
    add();
    frameAll(false, 4.0f, "with a new one");
    framed[0].reset();
    frameAll(true, 5.0f, "after the first went");
}

// The entity keeps the answer of its last comparison of the node's matrix while the node writes
// none; every write is compared again, so a move within the comparison's tolerance still keeps
// the old product, and a moving camera multiplies with the node's present matrix.
TEST_F(ModelEntityTest, ANodeMatrixIsComparedAgainOnlyAfterTheNodeWritesIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = entity(mesh());
    m_pNode->setLocalPosition({1.0f, 0.0f, 0.0f});
    Matrix4 vp = Matrix4::IDENTITY;
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWvpMatrix().m[12], 1.0f);

    m_pNode->setLocalPosition({1.00001f, 0.0f, 0.0f});
    const Matrix4 nearly = m_pNode->getWorldMatrix();
    e.changeDrawValues().worldViewProjection = Matrix4::ZERO;
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::ZERO) << "within the tolerance: nothing multiplied";
    EXPECT_EQ(e.getWorldMatrix().m[12], 1.0f) << "and the kept copy stays";

    vp.m[13] = 5.0f;
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWorldMatrix().m[12], 1.00001f) << "the camera moved: the node's matrix is copied";
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::multiply(nearly, vp));

    // Another node with the same matrix: compared, found equal, nothing multiplied.
    SceneNode twin;
    twin.getWorldMatrix();
    twin.setWorldMatrix(nearly);
    e.setSceneNode(&twin);
    e.changeDrawValues().worldViewProjection = Matrix4::ZERO;
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::ZERO);
    Matrix4 away;
    away.makeTranslation(Vector3(7.0f, 0.0f, 0.0f));
    twin.setWorldMatrix(away);
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::multiply(away, vp));

    // The hand view writes the kept copy itself: the next frame compares the node's again.
    e.setSceneNode(m_pNode.get());
    e.updateFrame(&vp, false, false);
    e.updateItemMatrices();
    e.updateFrame(&vp, false, false);
    EXPECT_EQ(e.getWorldMatrix(), m_pNode->getWorldMatrix());
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::multiply(m_pNode->getWorldMatrix(), vp));
}

// The world box is kept while the node's matrix and the mesh's box stand: a moved node, a moved
// parent, another node and another mesh each give the box made afresh.
TEST_F(ModelEntityTest, TheWorldBoxFollowsTheNodeItsParentAndTheMesh)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* wide = clipMesh(0.75f);
    Mesh* narrow = clipMesh(0.25f);
    ASSERT_NE(wide->getBox(), narrow->getBox());
    TestModelEntity& e = entity(wide);
    const auto expectBox = [&e](const Mesh& mesh, SceneNode& node, const char* what) {
        SCOPED_TRACE(what);
        const Box expected = mesh.getBox().transform(node.getWorldMatrix());
        EXPECT_EQ(e.getWorldBoundingBox(false), expected);
        EXPECT_EQ(e.getWorldBoundingBox(false), expected) << "asked again";
    };
    expectBox(*wide, *m_pNode, "at the origin");
    m_pNode->setLocalPosition({2.0f, 0.0f, 0.0f});
    expectBox(*wide, *m_pNode, "the node moved");
    m_pNode->setLocalScaling({1.0f, 3.0f, 1.0f});
    expectBox(*wide, *m_pNode, "the node scaled");

    SceneNode parent;
    SceneNode* child = parent.createChild();
    child->setLocalPosition({0.0f, 1.0f, 0.0f});
    e.setSceneNode(child);
    expectBox(*wide, *child, "another node");
    parent.setLocalPosition({0.0f, 0.0f, 5.0f});
    expectBox(*wide, *child, "the parent moved");
    EXPECT_FLOAT_EQ(e.getWorldBoundingBox(false).getCenter().z, 5.0f);

    e.setMeshes(narrow, nullptr, nullptr);
    expectBox(*narrow, *child, "another mesh under the same node");
    e.setSceneNode(m_pNode.get());
    expectBox(*narrow, *m_pNode, "back on the first node");
}

// An item in the hand is placed by the installed item view and seen through the camera's second
// projection, the hand's own field of view, not the world's.
TEST_F(ModelEntityTest, AnItemInTheHandTakesTheItemViewAndTheSecondProjection)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = entity(mesh());
    m_pNode->setLocalPosition({1.0f, 2.0f, -3.0f});
    Matrix4 bob;
    bob.makeTranslation(Vector3(0.25f, -0.5f, 0.0f));
    ModelEntity::setItemViewLookup([&bob] { return bob; });
    Camera* camera = Camera::getActiveCamera();
    const float fov2 = camera->getFov2();
    camera->setFov2(fov2 * 0.5f);
    camera->update();
    ASSERT_FALSE(camera->getSecondProjectionMatrix().equals(camera->getProjectionMatrix()));

    e.updateItemMatrices();
    const Matrix4 world = Matrix4::multiply(bob, m_pNode->getWorldMatrix());
    EXPECT_EQ(e.getWorldMatrix(), world);
    EXPECT_EQ(e.getWvpMatrix(), Matrix4::multiply(world, camera->getSecondProjectionMatrix()));

    ModelEntity::setItemViewLookup(nullptr);
    camera->setFov2(fov2);
    camera->update();
}

// The camera that was current is gone: the frame reads the default camera instead (the
// sanitizer build judges that the destroyed one is not read).
TEST_F(ModelEntityTest, AFrameAfterTheCurrentCameraIsDestroyedReadsTheDefaultCamera)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Camera* previous = Camera::getActiveCamera();
    TestModelEntity& e = entity(mesh());
    e.setHasUvParam(true);
    auto gone = std::make_unique<Camera>(Camera::Perspective, false);
    gone->setPosition({0.0f, 5.0f, 0.0f});
    gone->setActive();
    gone.reset();
    Camera& fallback = Camera::getDefaultCamera();
    ASSERT_EQ(Camera::getActiveCamera(), &fallback);
    e.updateFrame(nullptr, false, false);
    EXPECT_EQ(e.getViewProjMatrix(), fallback.getViewProjectionMatrix());
    EXPECT_TRUE(std::isfinite(e.getUvParam().z));
    previous->setActive();
}

// A frame handed no matrix takes the active camera's, step for step as one handed that matrix:
// it multiplies when the camera or the node moved, keeps its product when neither did, and makes
// the frame's values either way.
TEST_F(ModelEntityTest, AFrameHandedNoMatrixIsTheFrameWithTheActiveCamerasMatrix)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& byCamera = entity(mesh());
    TestModelEntity& byMatrix = entity(mesh());
    Camera* camera = Camera::getActiveCamera();
    const Vector3 position = camera->getPosition();
    struct Step
    {
        const char* name;
        Vector3 cameraAt;
        Vector3 nodeAt;
        bool multiplies;
    };
    const Step steps[] = {
        {"first frame", {0.0f, 0.0f, 10.0f}, {1.0f, 2.0f, 3.0f}, true},
        {"nothing moved", {0.0f, 0.0f, 10.0f}, {1.0f, 2.0f, 3.0f}, false},
        {"the camera moved", {4.0f, 0.0f, 10.0f}, {1.0f, 2.0f, 3.0f}, true},
        {"nothing moved again", {4.0f, 0.0f, 10.0f}, {1.0f, 2.0f, 3.0f}, false},
        {"the node moved", {4.0f, 0.0f, 10.0f}, {-5.0f, 2.0f, 3.0f}, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        camera->setPosition(step.cameraAt);
        camera->update();
        m_pNode->setLocalPosition(step.nodeAt);
        for (TestModelEntity* e : {&byCamera, &byMatrix})
        {
            // Stale values the frame overwrites when it multiplies, and always for the bake light.
            e->changeDrawValues().worldViewProjection = Matrix4::ZERO;
            e->changeDrawValues().bakeShadowIntensity = 0.5f;
        }
        byCamera.updateFrame(nullptr, false, false);
        byMatrix.updateFrame(&camera->getViewProjectionMatrix(), false, false);
        const Matrix4 product = Matrix4::multiply(m_pNode->getWorldMatrix(), camera->getViewProjectionMatrix());
        EXPECT_EQ(byCamera.getWvpMatrix(), step.multiplies ? product : Matrix4::ZERO);
        EXPECT_EQ(byCamera.getWvpMatrix(), byMatrix.getWvpMatrix());
        EXPECT_EQ(byCamera.getViewProjMatrix(), camera->getViewProjectionMatrix());
        EXPECT_EQ(byCamera.getBakeShadowIntensity(), 0.0f);
    }
    camera->setPosition(position);
    camera->update();
}

TEST_F(ModelEntityTest, UvParamWrapsEvery200SecondsAndFollowsTheCameraDirection)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::int64_t now = 0;
    ModelEntity::setMicrosecondClock([&now] { return now; });
    TestModelEntity& e = entity(mesh());
    e.setHasUvParam(true);
    Camera* camera = Camera::getActiveCamera();
    camera->setDirection({0.0f, 0.0f, -1.0f});
    camera->update();
    const Vector3 d = camera->getDirection();
    const Matrix4 vp = Matrix4::IDENTITY;

    now = 199999999;
    e.updateFrame(&vp, false, false);
    EXPECT_NEAR(e.getUvParam().y, 2.0f, 1e-6f);
    EXPECT_NEAR(e.getUvParam().z, std::atan2(d.z, d.x) / 6.2831855f * 4.0f + 2.0f, 1e-5f);
    EXPECT_NEAR(e.getUvParam().w, std::acos(d.y) * (-1.0f / 3.14159265f) * 4.0f, 1e-5f);
    now = 200000000 + 50000000;
    e.updateFrame(&vp, true, false);
    EXPECT_NEAR(e.getUvParam().y, 2.0f, 1e-6f) << "with the flag a set value is kept";
    e.updateFrame(&vp, false, false);
    EXPECT_NEAR(e.getUvParam().y, 0.5f, 1e-6f) << "wrapped after 200 s";
    ModelEntity::setMicrosecondClock(nullptr);
}

TEST_F(ModelEntityTest, TheBakeLightFollowsItsFourConditions)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pScene->initDefaultLights();
    TestModelEntity& e = entity(mesh());
    SceneManager::SceneSettings& settings = m_pScene->sceneSettings();
    settings.bakeShadowIntensity = 0.7f;

    settings.enableLightMap = false;
    e.setBakeIndex(3);
    e.setForceBakePointLight(true);
    e.updateBakeLight(0);
    EXPECT_EQ(e.getUseBakePointLight(), 0.0f) << "no light map: nothing";
    EXPECT_EQ(e.getBakeShadowIntensity(), 0.0f);

    settings.enableLightMap = true;
    e.updateBakeLight(0);
    EXPECT_EQ(e.getUseBakePointLight(), 1.0f) << "forced";
    EXPECT_FLOAT_EQ(e.getBakeShadowIntensity(), 0.7f);

    // The nearest virtual light within the search distance, when its id is open: one at the
    // box centre is nearer than the default lights.
    e.setForceBakePointLight(false);
    SceneManager::PointLight light;
    const Vector3 centre = e.getWorldBoundingBox(false).getCenter();
    light.position[0] = centre.x;
    light.position[1] = centre.y;
    light.position[2] = centre.z;
    m_pScene->setVirtualPointLightInfo(11, light);
    e.updateBakeLight(0);
    EXPECT_EQ(e.getUseBakePointLight(), 0.0f) << "the light's id is not open";
    m_pScene->openVirtualLightIds(0, {11});
    e.updateBakeLight(0);
    EXPECT_EQ(e.getUseBakePointLight(), 1.0f);
    settings.searchLightMapDistance = 0.0f;
    e.updateBakeLight(0);
    EXPECT_EQ(e.getUseBakePointLight(), 0.0f) << "only lights below the search distance count";

    settings.enableBakeDirLightShadow = false;
    e.setBakeIndex(-1);
    e.updateBakeLight(0);
    EXPECT_EQ(e.getUseBakePointLight(), 0.0f) << "no bake index";
    EXPECT_EQ(e.getBakeShadowIntensity(), 0.0f);
}

// Several entities framed and queued as the scene's walk does, over two frames with the camera
// moved between them: the queue holds their renderables in the order queued, each with the
// depth in the main camera's view, the viewport-LOD key of that depth (either side of the
// boundary) and the queueing's flag; each entity's product is its world x the frame's
// view-projection, and the bake-light values come from the scene's settings.
TEST_F(ModelEntityTest, AFramesQueueHoldsEachEntitysSortDataAndProduct)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    writeGameFile("RenderQueueDefine.json", renderQueueDefine({"Pinned"}));
    ASSERT_TRUE(m_pScene->initialize());
    m_pRoot->setViewportLod(true);
    SceneManager::SceneSettings& settings = m_pScene->sceneSettings();
    settings.enableLightMap = true;
    settings.enableBakeLight = true;
    settings.enableBakeDirLightShadow = true;
    settings.bakeShadowIntensity = 0.25f;
    CameraMain* camera = m_pScene->getMainCamera();
    ASSERT_NE(camera, nullptr);
    camera->setPosition({0.0f, 0.0f, 0.0f});
    camera->setDirection({0.0f, 0.0f, -1.0f});
    camera->update();

    struct Case
    {
        float z;
        std::int32_t key;
    };
    const Case cases[] = {{-100.0f, 1}, {-64.0f, 0}, {-63.5f, 0}, {-64.5f, 1}, {5.0f, 0}};
    Mesh* quads = mesh();
    std::vector<std::unique_ptr<SceneNode>> nodes;
    std::vector<TestModelEntity*> entities;
    for (const Case& c : cases)
    {
        nodes.push_back(std::make_unique<SceneNode>());
        nodes.back()->setLocalPosition({1.0f, 2.0f, c.z});
        TestModelEntity& e = built(quads);
        e.setSceneNode(nodes.back().get());
        e.setBakeIndex(1);
        e.setForceBakePointLight(c.key == 1);
        entities.push_back(&e);
    }
    RenderQueue& queue = *m_pScene->getRenderQueue("Pinned");
    Matrix4 vp = Matrix4::IDENTITY;
    vp.m[5] = 2.0f;
    for (const float shift : {0.0f, 0.5f})
    {
        SCOPED_TRACE(shift);
        vp.m[12] = shift;
        queue.clearRenderables();
        for (TestModelEntity* e : entities)
        {
            e->updateFrame(&vp, false, false);
            e->addToRenderQueue(&queue, 2, false, false);
        }
        ASSERT_EQ(queue.getRenderables().size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(cases[i].z);
            const TestModelEntity& e = *entities[i];
            ASSERT_EQ(e.getRenderables().size(), 1u);
            const Renderable& queued = *queue.getRenderables()[i];
            EXPECT_EQ(&queued, e.getRenderables()[0]);
            EXPECT_NEAR(queued.depth, cases[i].z, 1e-4f);
            EXPECT_EQ(queued.key, cases[i].key);
            EXPECT_EQ(queued.flag, 2);
            EXPECT_EQ(e.getWvpMatrix(), Matrix4::multiply(nodes[i]->getWorldMatrix(), vp));
            EXPECT_EQ(e.getViewProjMatrix(), vp);
            EXPECT_EQ(e.getUseBakePointLight(), cases[i].key == 1 ? 1.0f : 0.0f);
            EXPECT_EQ(e.getBakeShadowIntensity(), 0.25f);
        }
    }
    queue.clearRenderables();
    // The nodes go before the fixture's entities.
    for (TestModelEntity* e : entities)
        e->setSceneNode(m_pNode.get());
}
// Under a standing camera every frame after the first is made plainly, reading the node's flags,
// version and matrix afresh: each step changes a node between frames, and the next frame and
// queueing give every entity the product and depth of its node as it is now, and leave out the
// renderables of a node marked a CSG shape.
TEST_F(ModelEntityTest, TheFramesUnderAStandingCameraFollowEachNodesMovesAndMarks)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    writeGameFile("RenderQueueDefine.json", renderQueueDefine({"Pinned"}));
    ASSERT_TRUE(m_pScene->initialize());
    CameraMain* camera = m_pScene->getMainCamera();
    ASSERT_NE(camera, nullptr);
    camera->setPosition({0.0f, 0.0f, 0.0f});
    camera->setDirection({0.0f, 0.0f, -1.0f});
    camera->update();

    Mesh* quads = mesh();
    std::vector<std::unique_ptr<SceneNode>> nodes;
    std::vector<TestModelEntity*> entities;
    for (int i = 0; i < 3; ++i)
    {
        nodes.push_back(std::make_unique<SceneNode>());
        nodes.back()->setLocalPosition({float(i), 0.0f, -10.0f * float(i + 1)});
        TestModelEntity& e = built(quads);
        e.setSceneNode(nodes.back().get());
        entities.push_back(&e);
    }
    const Quaternion turn(0.6f, 0.0f, 0.8f, 0.0f);
    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the first frame", [] {}},
        {"nothing changed", [] {}},
        {"one moved and turned at once", [&] { nodes[1]->setWorldPositionAndOrientation({3.0f, 1.0f, -25.0f}, turn); }},
        {"the same place and turn given again", [&] { nodes[1]->setWorldPositionAndOrientation({3.0f, 1.0f, -25.0f}, turn); }},
        {"one marked a CSG shape", [&] { nodes[2]->setIsCSGShape(true); }},
        {"the mark taken off and the node moved", [&] {
             nodes[2]->setIsCSGShape(false);
             nodes[2]->setLocalPosition({-2.0f, 0.0f, -40.0f});
         }},
        {"the first one's world matrix set", [&] {
             Matrix4 placed;
             placed.makeTranslation(Vector3(5.0f, 0.0f, -7.0f));
             nodes[0]->setWorldMatrix(placed);
         }},
    };
    RenderQueue& queue = *m_pScene->getRenderQueue("Pinned");
    Matrix4 vp = Matrix4::IDENTITY;
    vp.m[5] = 2.0f;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        queue.clearRenderables();
        for (TestModelEntity* e : entities)
        {
            e->updateFrame(&vp, false, false);
            e->addToRenderQueue(&queue, 0, false, false);
        }
        std::vector<const Renderable*> expected;
        for (std::size_t i = 0; i < entities.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Matrix4& world = nodes[i]->getWorldMatrix();
            EXPECT_EQ(entities[i]->getWvpMatrix(), Matrix4::multiply(world, vp));
            if (nodes[i]->isCSGShape())
                continue;
            EXPECT_NEAR(entities[i]->getRenderables()[0]->depth, world.m[14], 1e-4f);
            expected.push_back(entities[i]->getRenderables()[0]);
        }
        EXPECT_EQ(std::vector<const Renderable*>(queue.getRenderables().begin(), queue.getRenderables().end()),
                  expected);
    }
    queue.clearRenderables();
    // The nodes go before the fixture's entities.
    for (TestModelEntity* e : entities)
        e->setSceneNode(m_pNode.get());
}
}
