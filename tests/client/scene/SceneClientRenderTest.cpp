/*
 * Runs render passes of the client scene and checks what gets drawn, in which order, and what
 * reaches the shadow pass, the batch sets and the camera render groups. Drawables write their
 * label into a CallLog when render or renderShadow reaches them, so a pass can be read back as a
 * list of names; logs are sorted where the order is not part of the check. The render group switch
 * and the editor flag are put back in TearDown, while the Root and CameraManager singletons are
 * created and destroyed inside the tests that use them.
 */
#include "tests/client/scene/SceneClientTestSupport.h"

#include "client/scene/StaticBatchRenderer.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenelevel/CameraRenderGroupDrawer.h"
#include "engine/tesspass/TessRootSwitches.h"

#include <algorithm>
#include <memory>

namespace SceneClientTest
{
namespace
{
class RenderPassTest : public SceneClientFixture
{
protected:
    void TearDown() override
    {
        // A static switch outlives the fixture, so a test that left it on would change the tests
        // that run after it in the same process.
        ZEPH::TessRootSwitches::perCameraRenderGroup = false;
        world->setEditor(false);
        SceneClientFixture::TearDown();
    }

    // Members go after TearDown, which has already reset the client scene, so the pointers
    // registered there stay good for the scene's whole life. Holding each drawable by unique_ptr
    // also keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<RecordingDrawable>> drawables;

    RecordingDrawable* addDrawable(const std::string& name, const ZEPH::Vector3& centre, CallLog* draws,
                                   CallLog* shadows = nullptr)
    {
        drawables.push_back(std::make_unique<RecordingDrawable>(name, draws, shadows));
        client->addRenderable(drawables.back().get(), boxAround(centre));
        return drawables.back().get();
    }
};

TEST_F(RenderPassTest, OnlyDrawablesInTheFrustumAreDrawn)
{
    CallLog draws;
    addDrawable("ahead", ZEPH::Vector3(0, 0, -10), &draws);
    addDrawable("behind", ZEPH::Vector3(0, 0, 10), &draws);
    // The fixture's far clip is 100, and this box begins at a depth of 149.5.
    addDrawable("beyondFar", ZEPH::Vector3(0, 0, -150), &draws);
    // At x 60 and depth 10 the box lies about 80 degrees off the viewing axis.
    addDrawable("aside", ZEPH::Vector3(60, 0, -10), &draws);
    client->render(&camera, 0.5f);
    EXPECT_EQ(draws, CallLog{"ahead"});
    // The log is not cleared first, so a size still at 1 means this pass added nothing.
    client->render(nullptr, 0.5f);
    EXPECT_EQ(draws.size(), 1u) << "nothing without a camera";
}

TEST_F(RenderPassTest, ScreenSpaceCullingFollowsTheRootSwitch)
{
    ZEPH::Root* root = ZEPH::Root::create();
    CallLog draws;
    // A unit box 50 units away: (50 / sqrt 3)^2 = 833 diagonals squared, beyond 300.
    RecordingDrawable* small = addDrawable("small", ZEPH::Vector3(0, 0, -50), &draws);
    // The drawable gets bounds of its own here, beside the box the scene filed it under, and it
    // has to opt in to the cull on the next line.
    small->updateBounds(boxAround(ZEPH::Vector3(0, 0, -50)));
    small->setCullEnabled(true);
    // This one does not opt in, and at 5 units it would pass anyway: (5 / sqrt 3)^2 is about 8.3,
    // far below 300.
    addDrawable("near", ZEPH::Vector3(0, 0, -5), &draws);
    client->render(&camera, 0.0f);
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(draws, (CallLog{"near", "small"})) << "switch off";

    draws.clear();
    root->getRenderSettings().setEnableScreenSpaceCull(true);
    client->render(&camera, 0.0f);
    EXPECT_EQ(draws, CallLog{"near"}) << "switch on";
    ZEPH::Singleton<ZEPH::Root>::destroy();
}

TEST_F(RenderPassTest, ABlockHiddenInTheEditorIsNeitherDrawnNorCastIntoTheShadow)
{
    ZEPH::CameraManager::create();
    // renderShadow takes no camera argument, so this one is made known to the manager by name. It
    // gets the position and direction of the fixture's camera, which puts both blocks ahead of it
    // as well.
    ZEPH::Camera* depthCamera =
        ZEPH::CameraManager::Instance()->createCamera("DepthMapCamera", ZEPH::Camera::Perspective, false);
    depthCamera->setPosition(ZEPH::Vector3(0, 0, 0));
    depthCamera->setDirection(ZEPH::Vector3(0, 0, -1));
    depthCamera->update();

    CallLog draws;
    CallLog shadows;
    ShapeDrawable* hidden = addShapeDrawable("hidden", ZEPH::Vector3(0, 0, -5), 1.0f, &draws, &shadows);
    addShapeDrawable("shown", ZEPH::Vector3(1, 0, -5), 1.0f, &draws, &shadows);
    hidden->setIsVisibleInEditor(false);

    struct Case
    {
        bool editor;
        CallLog expected;
    };
    // The flag on the block has no effect by itself: outside the editor both blocks are still
    // expected, in the draws and in the shadows.
    for (const Case& c : {Case{false, {"hidden", "shown"}}, Case{true, {"shown"}}})
    {
        SCOPED_TRACE(c.editor ? "in the editor" : "in the game");
        world->setEditor(c.editor);
        draws.clear();
        shadows.clear();
        client->render(&camera, 0.0f);
        client->renderShadow();
        std::sort(draws.begin(), draws.end());
        std::sort(shadows.begin(), shadows.end());
        EXPECT_EQ(draws, c.expected);
        EXPECT_EQ(shadows, c.expected);
    }
    ZEPH::CameraManager::destroy();
}

TEST_F(RenderPassTest, OpaqueDrawablesComeFirstAndTransparentOnesNearToFar)
{
    CallLog draws;
    // The nearer glass is added after the farther one, so near to far cannot come about from the
    // order of adding.
    addShapeDrawable("glass5", ZEPH::Vector3(0, 0, -5), 0.5f, &draws);
    // A drawable that is no shape has no alpha to go by and counts as opaque.
    addDrawable("plain", ZEPH::Vector3(2, 0, -20), &draws);
    // Any alpha below 1 makes a shape transparent, even 0.9999; only the 1.0 of the next shape is
    // opaque.
    addShapeDrawable("glass2", ZEPH::Vector3(0, 1, -2), 0.9999f, &draws);
    addShapeDrawable("solid", ZEPH::Vector3(-2, 0, -30), 1.0f, &draws);
    client->render(&camera, 0.0f);
    ASSERT_EQ(draws.size(), 4u);
    // Only the two opaque names are sorted, as their mutual order is left open. A transparent
    // drawable among the first two would still fail the comparison.
    std::sort(draws.begin(), draws.begin() + 2);
    EXPECT_EQ(draws, (CallLog{"plain", "solid", "glass2", "glass5"}));
    EXPECT_EQ(client->getLastOpaqueCount(), 2u);
    EXPECT_EQ(client->getLastTransparentCount(), 2u);
}

TEST_F(RenderPassTest, TransparentDrawablesBehindTheCameraLeadTheNearestFirst)
{
    // A wide camera that sees behind its own position: the near plane lies behind it.
    camera.setPosition(ZEPH::Vector3(0, 0, 0));
    camera.setDirection(ZEPH::Vector3(0, 0, -1));
    camera.update();
    CallLog draws;
    // Boxes large enough to reach in front of the camera, centres behind it (depths -1 and -3).
    auto* justBehind = addShapeDrawable("behind1", ZEPH::Vector3(0, 0, 1), 0.5f, &draws);
    auto* farBehind = addShapeDrawable("behind3", ZEPH::Vector3(0, 0, 3), 0.5f, &draws);
    // Only the filed boxes change; the shapes stay at z 1 and 3, and the expected order follows
    // these positions. By the box centres, which are z 0 and 1, neither would have the depth named
    // above.
    client->updateRenderable(justBehind, ZEPH::Box(ZEPH::Vector3(-1, -1, -2), ZEPH::Vector3(1, 1, 2)));
    client->updateRenderable(farBehind, ZEPH::Box(ZEPH::Vector3(-1, -1, -2), ZEPH::Vector3(1, 1, 4)));
    addShapeDrawable("ahead4", ZEPH::Vector3(0, 0, -4), 0.5f, &draws);
    addShapeDrawable("ahead1", ZEPH::Vector3(0, 0, -1), 0.5f, &draws);
    client->render(&camera, 0.0f);
    // In drawing order the depths are -1, -3, 1, 4. A plain ascending sort would put -3 first;
    // instead those behind the camera form a group of their own, and each group runs from the
    // nearest outwards.
    EXPECT_EQ(draws, (CallLog{"behind1", "behind3", "ahead1", "ahead4"}));
}

TEST_F(RenderPassTest, OneDrawableBeyondTheCullListIsNotDrawn)
{
    CallLog unused;
    std::vector<RecordingDrawable> many;
    // The scene is given the address of each element, so the vector must not reallocate while it
    // is being filled.
    many.reserve(QUADRON::SceneClient::CullListCapacity + 1);
    for (std::size_t i = 0; i <= QUADRON::SceneClient::CullListCapacity; ++i)
    {
        many.emplace_back("", nullptr);
        // Lays the drawables out in rows of 256, 0.1 apart: i = 300 gives column 44 and row 1, so
        // x = -8.4 and y = -12.7. At depth 50 the grid stays within about 15 degrees of the axis
        // on either side, so the frustum rejects none and only the list's capacity can leave one
        // out.
        const float x = static_cast<float>(i % 256) * 0.1f - 12.8f;
        const float y = static_cast<float>(i / 256 % 256) * 0.1f - 12.8f;
        client->addRenderable(&many.back(), boxAround(ZEPH::Vector3(x, y, -50.0f), 0.01f));
    }
    client->render(&camera, 0.0f);
    EXPECT_EQ(client->getLastOpaqueCount(), QUADRON::SceneClient::CullListCapacity);
    // The vector ends with this test body but the client scene lives until TearDown, so its
    // pointers are taken out first.
    for (RecordingDrawable& drawable : many)
        client->removeRenderable(&drawable);
}

TEST_F(RenderPassTest, TheBatchSetsCullTheirBatchesForTheCamera)
{
    auto* sets = client->getPartBatchSet();
    auto* seen = sets->addRender(std::make_unique<QUADRON::StaticBatchRender>(1, boxAround(ZEPH::Vector3(0, 0, -5))));
    auto* unseen = sets->addRender(std::make_unique<QUADRON::StaticBatchRender>(2, boxAround(ZEPH::Vector3(0, 0, 5))));
    // Owning a batch and filing it for culling are separate steps; addRender does the first, this
    // the second.
    sets->addToOctree(seen, seen->getWorldBox());
    sets->addToOctree(unseen, unseen->getWorldBox());
    client->render(&camera, 0.0f);
    EXPECT_EQ(sets->getQueued(), std::vector<QUADRON::StaticBatchRender*>{seen});
    // The set took ownership in addRender, so seen must not be used after this. The next render
    // has to rebuild the queue, or the removed batch would remain in it.
    sets->removeRender(seen);
    client->render(&camera, 0.0f);
    EXPECT_TRUE(sets->getQueued().empty());
}

TEST_F(RenderPassTest, RenderGroupsDrawOnlyInTheirModeBetweenTheObservers)
{
    CallLog events;
    auto before = client->sceneEvents1().addObserver(
        [&events](ZEPH::AbstractScene*, Tamsel::EventState<ZEPH::AbstractScene>&) { events.push_back("before"); });
    auto after = client->sceneEvents2().addObserver(
        [&events](ZEPH::AbstractScene*, Tamsel::EventState<ZEPH::AbstractScene>&) { events.push_back("after"); });
    auto group = std::make_shared<ZEPH::CameraRenderGroup>();
    group->name = "Default";
    // The second entry is merely a non-null address and no Renderable, so nothing may ever call
    // through it.
    group->renderables = {nullptr, reinterpret_cast<ZEPH::Renderable*>(&events)};
    camera.renderGroups().push_back(group);
    auto empty = std::make_shared<ZEPH::CameraRenderGroup>();
    empty->name = "Empty";
    camera.renderGroups().push_back(empty);

    client->renderCamera(&camera);
    EXPECT_TRUE(events.empty()) << "mode off";
    EXPECT_EQ(client->getRenderGroupDrawer()->getDrawCount(), 0u);

    ZEPH::TessRootSwitches::perCameraRenderGroup = true;
    // With the mode on, a null camera must still end the call before the first observer is told.
    client->renderCamera(nullptr);
    EXPECT_TRUE(events.empty()) << "no camera";
    // No renderer is current, so the drawer takes the nodes without drawing them.
    client->renderCamera(&camera);
    EXPECT_EQ(events, (CallLog{"before", "after"}));
    EXPECT_EQ(client->getRenderGroupDrawer()->getDrawCount(), 1u) << "only the group with nodes";
    EXPECT_EQ(client->getRenderGroupDrawer()->getNodes().size(), 1u) << "null nodes are skipped";
}
}
}
