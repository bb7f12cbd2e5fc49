/*
 * Tests what the scene manager does in a frame and on a change of the current scene, by comparing
 * the order and number of recorded calls. SetUp puts recorders in place of the tick slots, the
 * batch renderer and the voxel quality listener; a test then drives setCurScene or renderScenes
 * and reads the log. Quality and shadow settings are changed through the Root singleton, made anew
 * for each test, and take effect at the next renderScenes. The hooks are installed outside the
 * fixture, so TearDown has to take them out again.
 */
#include "tests/client/scene/SceneManagerClientTestSupport.h"

#include "client/scene/NodeRenderTicks.h"
#include "engine/root/Root.h"
#include "engine/meshbatch/MeshBatchRenderer.h"

#include <functional>
#include <memory>

namespace SceneManagerClientTest
{
namespace
{
// A batch renderer that only tells which of its frame operations ran.
class RecordingBatchRenderer final : public ZEPH::MeshBatchRenderer
{
public:
    explicit RecordingBatchRenderer(std::function<void(const std::string&)> note) : m_note(std::move(note)) {}

    bool initBatchType(ZEPH::BatchType type) override
    {
        m_note("initBatchType " + std::to_string(static_cast<std::int32_t>(type)));
        return true;
    }
    // The 0 here and in refreshMaterials is fixed text that the expected logs match literally, not
    // a measured value.
    void updateRenderQueues() override { m_note("update 0"); }
    void refreshMaterials() override { m_note("refreshMaterials 0"); }

private:
    std::function<void(const std::string&)> m_note;
};

// Every collaborator of the frame records into one log: the scene, the node kinds' render
// ticks, the mesh batch renderer, the voxel render manager and the gizmos.
class RenderScenesTest : public ManagerFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it provides the world that the recording scene is built on below.
        ManagerFixture::SetUp();
        root = ZEPH::Root::create();
        for (std::size_t slot = 0; slot < QUADRON::NodeRenderTicks::SlotCount; ++slot)
        {
            // The slot is captured by value, so each hook logs its own number after the loop has
            // moved on.
            QUADRON::NodeRenderTicks::install(static_cast<QUADRON::NodeRenderTicks::Slot>(slot),
                                              [this, slot](float) { calls.push_back("tick " + std::to_string(slot)); });
        }
        // Nothing hands this renderer to the manager: constructing it is enough for the manager's
        // batch calls to reach it.
        batches = std::make_unique<RecordingBatchRenderer>([this](const std::string& call) { calls.push_back(call); });
        QUADRON::SceneManagerClient::setVoxelQualityListener(
            [this](std::int32_t level) { calls.push_back("voxel quality " + std::to_string(level)); });
        scene = std::make_unique<RecordingScene>(world.get(), &calls);
    }

    void TearDown() override
    {
        // Detached before the scene is deleted, so the manager is not left with a dangling
        // pointer. A change to null also runs initBatchType, so the batch renderer must still
        // exist here.
        manager->setCurScene(nullptr);
        scene.reset();
        // The hooks hold this fixture's address and would write to a dead log if they stayed
        // installed.
        for (std::size_t slot = 0; slot < QUADRON::NodeRenderTicks::SlotCount; ++slot)
            QUADRON::NodeRenderTicks::install(static_cast<QUADRON::NodeRenderTicks::Slot>(slot), nullptr);
        batches.reset();
        QUADRON::SceneManagerClient::setVoxelQualityListener(nullptr);
        ZEPH::Singleton<ZEPH::Root>::destroy();
        ManagerFixture::TearDown();
    }

    // The scene current, its first frame drawn and forgotten.
    void startFrames()
    {
        // The first frame with a scene handles a quality change even if no test asked for one.
        // Drawing it here lets later counts start from zero.
        manager->setCurScene(scene.get());
        manager->renderScenes(0.02f, 0.5f);
        calls.clear();
    }

    void applyQuality(std::int32_t level)
    {
        // The level is set before the change is announced. Neither call does the frame's quality
        // work; that waits for the next renderScenes, so several calls can pile up before one
        // frame.
        root->getRenderSettings().setCurQualityLevel(level);
        root->getRenderSettings().onQualityChanged();
    }

    std::size_t count(const std::string& call) const { return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call)); }

    // Not owned by the fixture: TearDown destroys it through the singleton.
    ZEPH::Root* root = nullptr;
    std::unique_ptr<RecordingBatchRenderer> batches;
    CallLog calls;
    std::unique_ptr<RecordingScene> scene;
};

TEST_F(RenderScenesTest, AFrameRunsItsStepsInOrder)
{
    RecordingGizmo gizmo("gizmo", ZEPH::GizmoTransformBase::KindMove, &calls);
    RecordingGizmo align("align", ZEPH::GizmoTransformBase::KindBase, &calls);
    RecordingLightGizmo light("light", &calls);
    manager->setGizmo(&gizmo);
    manager->setAlignGizmo(&align);
    manager->addLightGizmo(&light);
    // Without a value above zero the "shadow" entry would be missing from the expected log.
    root->getRenderSettings().shadow().setEnableRealtimeShadow(1.0f);
    manager->setCurScene(scene.get());
    // Drops the initBatchType entries that setCurScene has just logged, leaving the frame alone in
    // the log.
    calls.clear();
    manager->renderScenes(0.02f, 0.5f);
    // Quality work comes before the shadow and the scene, so both are drawn with the new settings.
    // The 0.500000 is the second argument of renderScenes, not the 0.02 passed first.
    const CallLog expected = {"onQualityChanged", "refreshMaterials 0", "voxel quality 0", "shadow",
                              "render 0.500000", "tick 0", "tick 1", "tick 2", "tick 3", "tick 4", "tick 5",
                              "tick 6", "tick 7", "update 0", "gizmo", "align", "light"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(manager->getCurGizmoKind(), ZEPH::GizmoTransformBase::KindMove);
}

TEST_F(RenderScenesTest, WithoutASceneTheWorkAfterTheSceneStillRuns)
{
    RecordingLightGizmo light("light", &calls);
    manager->addLightGizmo(&light);
    manager->renderScenes(0.02f, 0.5f);
    const CallLog expected = {"tick 0", "tick 1", "tick 2", "tick 3", "tick 4", "tick 5",
                              "tick 6", "tick 7", "update 0", "light"};
    EXPECT_EQ(calls, expected);
    // The level was stored: a scene made current later sees no change.
    applyQuality(0);
    // This frame has no scene to tell, but it still uses up the pending change. That is why the
    // first frame with a scene, below, counts 0 and not 1.
    manager->renderScenes(0.02f, 0.5f);
    manager->setCurScene(scene.get());
    calls.clear();
    manager->renderScenes(0.02f, 0.5f);
    EXPECT_EQ(count("onQualityChanged"), 0u);
}

TEST_F(RenderScenesTest, QualityChangesBeforeAFrameAreHandledOnce)
{
    startFrames();
    manager->renderScenes(0.02f, 0.5f);
    EXPECT_EQ(count("onQualityChanged"), 0u) << "no change, no work";

    applyQuality(1);
    applyQuality(2);
    manager->renderScenes(0.02f, 0.5f);
    manager->renderScenes(0.02f, 0.5f);
    // Levels 1 and 2 were both announced before the first of these frames; they merge into one
    // change, and the listener hears the final level 2. The second frame adds nothing.
    EXPECT_EQ(count("onQualityChanged"), 1u);
    EXPECT_EQ(count("voxel quality 2"), 1u);

    // Back to the level of the last frame: the switch count still moved.
    calls.clear();
    applyQuality(0);
    applyQuality(2);
    manager->renderScenes(0.02f, 0.5f);
    EXPECT_EQ(count("onQualityChanged"), 1u);
    EXPECT_EQ(count("refreshMaterials 0"), 1u);

    // Switching deferred rendering counts as a change too.
    calls.clear();
    root->setDeferredRendering(true);
    manager->renderScenes(0.02f, 0.5f);
    EXPECT_EQ(count("onQualityChanged"), 1u);
}

TEST_F(RenderScenesTest, TheShadowIsDrawnOnlyWhileTheRealtimeShadowValueIsAboveZero)
{
    startFrames();
    // Covers both sides of the strict comparison: 0 and -1 draw no shadow, while a value as small
    // as 0.001 does.
    for (const float value : {0.0f, -1.0f, 0.001f})
    {
        calls.clear();
        root->getRenderSettings().shadow().setEnableRealtimeShadow(value);
        manager->renderScenes(0.02f, 0.5f);
        EXPECT_EQ(count("shadow"), value > 0.0f ? 1u : 0u) << value;
    }
}

TEST_F(RenderScenesTest, LightGizmosAreDrawnVisibleOrNotAndHiddenTransformGizmosAreNot)
{
    RecordingLightGizmo shown("shown", &calls);
    RecordingLightGizmo hidden("hidden", &calls);
    hidden.setVisible(false);
    manager->addLightGizmo(&shown);
    manager->addLightGizmo(&hidden);
    RecordingGizmo rotate("rotate", ZEPH::GizmoTransformBase::KindRotate, &calls);
    RecordingGizmo scale("scale", ZEPH::GizmoTransformBase::KindScale, &calls);
    RecordingGizmo align("align", ZEPH::GizmoTransformBase::KindBase, &calls);
    align.setVisible(false);
    manager->setAlignGizmo(&align);
    manager->setGizmo(&rotate);
    // Draws the rotate gizmo once so that its kind is stored; the next frame must leave that kind
    // in place.
    manager->renderScenes(0.02f, 0.5f);
    EXPECT_EQ(manager->getCurGizmoKind(), ZEPH::GizmoTransformBase::KindRotate);

    calls.clear();
    scale.setVisible(false);
    manager->setGizmo(&scale);
    manager->renderScenes(0.02f, 0.5f);
    EXPECT_EQ(manager->getCurGizmoKind(), ZEPH::GizmoTransformBase::KindRotate) << "the kind of the last drawn frame";
    EXPECT_EQ(count("scale"), 0u);
    EXPECT_EQ(count("align"), 0u);
    // Visibility is not consulted for light gizmos: the hidden one is drawn once, just like the
    // shown one.
    EXPECT_EQ(count("shown"), 1u);
    EXPECT_EQ(count("hidden"), 1u);
}

TEST_F(RenderScenesTest, OnlyANewCurrentSceneSetsUpTheBatchTypes)
{
    manager->setCurScene(scene.get());
    // Type 0 is not set up; the types run from 1 to 6 in this order.
    const CallLog expected = {"initBatchType 1", "initBatchType 2", "initBatchType 3",
                              "initBatchType 4", "initBatchType 5", "initBatchType 6"};
    EXPECT_EQ(calls, expected);
    calls.clear();
    manager->setCurScene(scene.get());
    EXPECT_TRUE(calls.empty());
    // Null counts as a new current scene too, so the same six calls appear again, whereas setting
    // the same scene twice logged nothing.
    manager->setCurScene(nullptr);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(manager->getCurScene(), nullptr);
}
}
}
