#include "tests/engine/renderstage/RenderStageTestSupport.h"

#include "engine/debug/CPUTimer.h"
#include "engine/debug/TimeStamp.h"
#include "engine/debug/TimerLabelSet.h"
#include "engine/debug/TimerNode.h"
#include "engine/image/Image.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/renderstage/BloomBlockRenderStage.h"
#include "engine/renderstage/BloomHelper.h"
#include "engine/renderstage/EditorRenderStage.h"
#include "engine/renderstage/LDRSceneColorRenderStage.h"
#include "engine/scene/AbstractScene.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace ZEPH
{
namespace
{
// The root's direct children of the CPU timer tree over one measured frame.
class StageFrameTiming
{
public:
    StageFrameTiming()
    {
        CPUTimer::SetEnabled(true);
        endFrame();
    }
    ~StageFrameTiming()
    {
        CPUTimer::SetEnabled(false);
        endFrame();
        endFrame();
    }
    // Each measure starts a fresh tree, so that the names come in the frame's order.
    std::vector<std::string> measure(const std::function<void()>& frame)
    {
        return measureUnder(nullptr, frame);
    }
    // The sections of the frame directly under the root's child named parent.
    std::vector<std::string> measureUnder(const char* parent, const std::function<void()>& frame)
    {
        CPUTimer::SetEnabled(false);
        endFrame();
        CPUTimer::SetEnabled(true);
        endFrame();
        frame();
        endFrame();
        const TimerNode* node = &CPUTimer::getTree().getRoot();
        if (parent != nullptr)
            node = childNamed(*node, parent);
        std::vector<std::string> names;
        if (node == nullptr)
            return names;
        for (const auto& child : node->getChildren())
        {
            if (child->current().count > 0)
                names.emplace_back(child->getName().c_str());
        }
        return names;
    }

private:
    static void endFrame() { CPUTimer::StartNewFrame(TimeStamp::now()); }
    static const TimerNode* childNamed(const TimerNode& node, const char* name)
    {
        for (const auto& child : node.getChildren())
        {
            if (child->getName() == name)
                return child.get();
        }
        return nullptr;
    }
};

class ProbeStage : public RenderStage
{
public:
    ProbeStage() : RenderStage(40) {}
    void render() override {}
    bool initialize() override
    {
        ++initialisations;
        return succeeds;
    }
    void destroy() override { ++destructions; }

    bool succeeds = false;
    int initialisations = 0;
    int destructions = 0;
};

class RecordingScene : public AbstractScene
{
public:
    void tick() override {}
    void lateTick() override {}
    void render() override {}
    void renderCamera(Camera* camera) override { rendered.push_back(camera); }
    Camera* getCamera() override { return &Camera::getDefaultCamera(); }
    const MaterialMappings& getMaterialMappings() override { return m_mappings; }

    std::vector<Camera*> rendered;

private:
    MaterialMappings m_mappings;
};

using RenderStageManagerTest = RenderStageFrameTest;

TEST_F(RenderStageManagerTest, AFrameRunsTheEnabledStagesInListOrderUnderTheirPositionsAndNames)
{
    RenderStageManager& stages = makeStages();
    StageFrameTiming timing;
    const std::vector<std::string> forward = {
        "(RT-Stages 1)LDRSceneColorRenderStage", "(RT-Stages 3)SceneUIRenderStage",
        "(RT-Stages 4)BloomBlockRenderStage",    "(RT-Stages 5)PostProcessRenderStage",
        "(RT-Stages 6)UIRenderStage",            "(RT-Stages 7)EditorRenderStage",
        "(RT-Stages 8)CopyToBackBufferRenderStage"};
    EXPECT_EQ(timing.measure([&] { stages.render(); }), forward);
    // Each label is stored once for the process.
    const std::size_t kept = TimerLabelSet::cpu().size();
    EXPECT_EQ(timing.measure([&] { stages.render(); }), forward);
    EXPECT_EQ(TimerLabelSet::cpu().size(), kept);

    stages.setDeferredRendering(true);
    std::vector<std::string> deferred = forward;
    deferred[0] = "(RT-Stages 2)DeferredSceneColorRenderStage";
    EXPECT_EQ(timing.measure([&] { stages.render(); }), deferred);
}

// The frame runs a remembered list of the enabled stages: a switch between frames, and one made by
// a stage's hook during the frame for the stages after it, must count as a walk of the list would.
TEST_F(RenderStageManagerTest, AStageSwitchedBeforeOrDuringTheFrameCountsForTheStagesAfterIt)
{
    RenderStageManager& stages = makeStages();
    StageFrameTiming timing;
    const auto stage = [&](std::int32_t id) { return stages.getRenderStageByID(id); };
    const std::string bloom = "(RT-Stages 4)BloomBlockRenderStage";
    const std::string editor = "(RT-Stages 7)EditorRenderStage";
    const auto ran = [&](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    stage(BloomBlockRenderStage::ID)->setEnable(false);
    std::vector<std::string> names = timing.measure([&] { stages.render(); });
    EXPECT_FALSE(ran(names, bloom)) << "switched off between frames";
    EXPECT_EQ(names.size(), 6u);

    // The scene GUI stage (position 3) switches the block bloom after it on and the editor off.
    switches().enableRenderEntityGUI = true;
    stages.hooks().renderEntityGUI = [&] {
        stage(BloomBlockRenderStage::ID)->setEnable(true);
        stage(EditorRenderStage::ID)->setEnable(false);
    };
    names = timing.measure([&] { stages.render(); });
    EXPECT_TRUE(ran(names, bloom));
    EXPECT_FALSE(ran(names, editor));
    EXPECT_EQ(names.back(), "(RT-Stages 8)CopyToBackBufferRenderStage");

    // Switching a stage already run this frame neither runs it again nor skips the rest.
    stages.hooks().renderEntityGUI = [&] { stage(EditorRenderStage::ID)->setEnable(true); };
    const std::vector<std::string> all = {
        "(RT-Stages 1)LDRSceneColorRenderStage", "(RT-Stages 3)SceneUIRenderStage", bloom,
        "(RT-Stages 5)PostProcessRenderStage",   "(RT-Stages 6)UIRenderStage",       editor,
        "(RT-Stages 8)CopyToBackBufferRenderStage"};
    EXPECT_EQ(timing.measure([&] { stages.render(); }), all);
    stages.hooks().renderEntityGUI = [&] { stage(LDRSceneColorRenderStage::ID)->setEnable(false); };
    EXPECT_EQ(timing.measure([&] { stages.render(); }), all) << "the forward stage ran before the switch";
    const std::vector<std::string> withoutForward(all.begin() + 1, all.end());
    stages.hooks().renderEntityGUI = nullptr;
    EXPECT_EQ(timing.measure([&] { stages.render(); }), withoutForward);
}

// Without timing the frame calls each stage directly, by its position in the list: a switch made
// during the frame must still count only for the stages after the one that made it. Seen through
// the forward stage's effect-list hook and the UI stage's emptying of its queue.
TEST_F(RenderStageManagerTest, WithoutTimingAStageSwitchedDuringTheFrameCountsForTheStagesAfterIt)
{
    RenderStageManager& stages = makeStages();
    ASSERT_FALSE(CPUTimer::IsActive());
    RenderStage& forward = *stages.getRenderStageByID(LDRSceneColorRenderStage::ID);
    RenderStage& ui = *stages.getStages()[6];
    ASSERT_EQ(ui.getName(), "UIRenderStage");
    int sceneColourFrames = 0;
    stages.hooks().prepareRenderLists = [&] { ++sceneColourFrames; };
    switches().enableRenderEntityGUI = true;
    RenderQueue& uiQueue = *m_pScene->getRenderQueue("UI");
    const auto uiQueueKept = [&] {
        uiQueue.clearRenderables();
        quad("UI", colourMaterial(Color(0.0f, 0.0f, 1.0f, 1.0f), false), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f)
            ->addToRenderQueue();
        stages.render();
        return !uiQueue.getRenderables().empty();
    };

    // The scene GUI stage (position 3) switches the forward stage before it and the UI stage after it off.
    stages.hooks().renderEntityGUI = [&] {
        forward.setEnable(false);
        ui.setEnable(false);
    };
    EXPECT_TRUE(uiQueueKept()) << "the UI stage after the switch did not run";
    EXPECT_EQ(sceneColourFrames, 1) << "the forward stage ran before the switch";

    stages.hooks().renderEntityGUI = [&] { ui.setEnable(true); };
    EXPECT_FALSE(uiQueueKept()) << "switched on before its position: it ran";
    EXPECT_EQ(sceneColourFrames, 1) << "off since the last frame";

    stages.hooks().renderEntityGUI = [&] { forward.setEnable(true); };
    EXPECT_FALSE(uiQueueKept());
    EXPECT_EQ(sceneColourFrames, 1) << "switched on after its position: not this frame";
    stages.hooks().renderEntityGUI = nullptr;
    EXPECT_FALSE(uiQueueKept());
    EXPECT_EQ(sceneColourFrames, 2);
}

TEST_F(RenderStageManagerTest, SwitchingOnInitialisesFirstAndAFailureIsLoggedAndTriedAgain)
{
    ProbeStage stage;
    const std::string line = "CHECK_ERROR('initialize()') at line 40 in ZEPH::RenderStage::setEnable\n";
    stage.setEnable(true);
    EXPECT_FALSE(stage.isEnabled());
    EXPECT_EQ(loggedCount(line), 1);
    stage.setEnable(false);
    EXPECT_EQ(stage.initialisations, 1) << "off on a disabled stage calls nothing";

    stage.succeeds = true;
    stage.setEnable(true);
    EXPECT_TRUE(stage.isEnabled());
    EXPECT_EQ(stage.initialisations, 2);
    stage.setEnable(true);
    stage.setEnable(false);
    EXPECT_EQ(stage.initialisations, 2) << "on on an enabled stage calls nothing";
    EXPECT_EQ(stage.destructions, 0) << "off keeps the resources";
    EXPECT_EQ(loggedCount(line), 1);
}

TEST_F(RenderStageManagerTest, TheListHoldsTheNineStagesAndIdsFindTheFirstOfTheirs)
{
    RenderStageManager& stages = makeStages();
    ASSERT_EQ(stages.getStages().size(), 9u);
    ASSERT_NE(stages.getRenderStageByID(6), nullptr);
    EXPECT_EQ(stages.getRenderStageByID(6)->getName(), "SceneUIRenderStage");
    EXPECT_EQ(stages.getRenderStageByID(8), nullptr);
    EXPECT_FALSE(stages.getRenderStageByID(1)->isEnabled());
    EXPECT_TRUE(stages.getRenderStageByID(2)->isEnabled());
    EXPECT_FALSE(stages.getRenderStageByID(3)->isEnabled());
}

TEST_F(RenderStageManagerTest, BloomHandsTheHelperTheRootsParametersOfTheChosenBlurOnlyWhileBloomIsOn)
{
    RenderStageManager& stages = makeStages();
    const BloomHelper::Params& params = stages.getBloomHelper()->getParams();
    switches().bloomThreshold = 0.25f;
    stages.bloomRender(true);
    EXPECT_FLOAT_EQ(params.bloom.x, 0.5f) << "bloom is off by default";
    EXPECT_FALSE(stages.getBloomHelper()->isLastFromUI());

    switches().enableBloom = true;
    switches().bloomBlurType = 1;
    stages.bloomRender(true);
    EXPECT_FLOAT_EQ(params.bloom.x, 0.25f);
    EXPECT_FLOAT_EQ(params.bloom.y, 0.6f);
    EXPECT_FLOAT_EQ(params.bloom.z, 1.0f);
    EXPECT_EQ(params.blurType, BloomHelper::BT_DUAL_KAWASE);
    EXPECT_EQ(params.iterations, 1);
    EXPECT_EQ(params.offset, 3);
    EXPECT_TRUE(stages.getBloomHelper()->isLastFromUI());

    switches().bloomBlurType = 0;
    switches().bloomBlurDeviation = 5.0f;
    switches().bloomBlurSampler = 4;
    stages.bloomRender(false);
    EXPECT_EQ(params.blurType, BloomHelper::BT_GAUSSIAN);
    EXPECT_FLOAT_EQ(params.deviation, 5.0f);
    EXPECT_FLOAT_EQ(params.multiplier, 1.0f);
    EXPECT_EQ(params.samples, 4u);
    EXPECT_FALSE(stages.getBloomHelper()->isLastFromUI());
}

// The UI stage leaves the bloom's call out only while nothing blooms and the frame is untimed:
// a timed frame keeps its scope under the UI stage's, with the bloom off as with it on.
TEST_F(RenderStageManagerTest, ATimedFrameKeepsTheUIStagesBloomScopeWithTheBloomOff)
{
    RenderStageManager& stages = makeStages();
    StageFrameTiming timing;
    for (const bool bloom : {false, true})
    {
        SCOPED_TRACE(bloom ? "bloom on" : "bloom off");
        switches().enableBloom = bloom;
        const std::vector<std::string> underUI =
            timing.measureUnder("(RT-Stages 6)UIRenderStage", [&] { stages.render(); });
        EXPECT_NE(std::find(underUI.begin(), underUI.end(), "bloomRender"), underUI.end());
    }
}

// Direct scene mode: the scene's own camera, the UI stage and the copy, nothing else. The scene
// colour keeps what the test put there (no scene colour stage clears it).
TEST_F(RenderStageManagerTest, DirectSceneModeRunsTheScenesCameraTheUIStageAndTheCopyOnly)
{
    RenderStageManager& stages = makeStages();
    RecordingScene scene;
    m_pScene->setAbstractScene(&scene);
    int sceneGUI = 0;
    stages.hooks().renderEntityGUI = [&] { ++sceneGUI; };
    switches().directSceneMode = true;
    targets().beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.0f, 0.0f, 1.0f, 1.0f), true, 1.0f, false, 0);
    targets().endRenderTarget(RTI_LDRSceneColorMap);
    fullScreen("UI", Color(1.0f, 1.0f, 0.0f, 1.0f));

    StageFrameTiming timing;
    for (const std::string& name : timing.measure([&] { stages.render(); }))
        EXPECT_EQ(name.rfind("(RT-Stages", 0), std::string::npos) << "no stage labels on this path: " << name;
    EXPECT_EQ(scene.rendered, (std::vector<Camera*>{&Camera::getDefaultCamera()}));
    EXPECT_EQ(sceneGUI, 0);
    EXPECT_TRUE(m_pScene->getRenderQueue("UI")->getRenderables().empty()) << "the UI stage drew and emptied it";
    EXPECT_EQ(Material::getCurrent(), targets().getBlitMaterial()) << "a plain copy";
    EXPECT_EQ(backBuffer()[0], 255u);
    EXPECT_EQ(backBuffer()[2], 0u) << "the UI over the scene colour reached the back buffer";

    // With the UI stage off only the camera and the copy run. The filter asked for leaves the
    // back buffer as it was: this renderer was set up without the filter material, so only the
    // plain copy could have drawn.
    for (RenderStage* stage : stages.getStages())
    {
        if (stage->getName() == "UIRenderStage")
            stage->setEnable(false);
    }
    fullScreen("UI", Color(1.0f, 0.0f, 0.0f, 1.0f));
    stages.render();
    EXPECT_EQ(scene.rendered.size(), 2u);
    EXPECT_FALSE(m_pScene->getRenderQueue("UI")->getRenderables().empty());
    EXPECT_EQ(backBuffer()[0], 255u) << "the plain copy of the scene colour the last UI left";
    switches().enableFilterAdditional = true;
    m_pRenderer->bindFrameBuffer(0);
    m_pRenderer->clear(Renderer::ClearColor{Color(0.0f, 0.0f, 0.0f, 1.0f)}, true, false, false);
    stages.render();
    EXPECT_EQ(backBuffer()[0], 0u) << "no plain copy with the filter on";
    m_pScene->getRenderQueue("UI")->clearRenderables();
    m_pScene->setAbstractScene(nullptr);
}
}

// A frame that reads nothing of the scene colour back is drawn into the window itself and shows
// there the picture of the frame drawn into the scene colour and copied: the depth test between
// blocks and the UI over them included. The scene colour's own storage keeps what it held.
TEST_F(RenderStageManagerTest, AFrameThatReadsNothingBackDrawsIntoTheWindowWithTheCopysPicture)
{
    RenderStageManager& stages = makeStages();
    Material* nearBlock = colourMaterial(Color(0.0f, 1.0f, 0.0f, 1.0f), true);
    Material* farBlock = colourMaterial(Color(1.0f, 0.0f, 0.0f, 1.0f), true);
    Material* ui = colourMaterial(Color(0.0f, 0.0f, 1.0f, 1.0f), false);
    // The scene colour holds white before each frame; the window cannot take a frame while
    // the viewport's level of detail is on, so that frame is copied.
    const auto frame = [&](bool copied) {
        targets().beginRenderTarget(RTI_LDRSceneColorMap, true, Color(1.0f, 1.0f, 1.0f, 1.0f), false, 1.0f, false, 0);
        targets().endRenderTarget(RTI_LDRSceneColorMap);
        m_pRenderer->bindFrameBuffer(0);
        m_pRenderer->clear(Renderer::ClearColor{Color(0.0f, 0.0f, 0.0f, 1.0f)}, true, false, false);
        quad("Scene", nearBlock, -1.0f, -1.0f, 0.0f, 0.0f, -0.5f)->addToRenderQueue();
        quad("Scene", farBlock, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f)->addToRenderQueue();
        quad("UI", ui, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f)->addToRenderQueue();
        targets().switches().viewportLod = copied;
        stages.render();
        targets().switches().viewportLod = false;
        EXPECT_FALSE(targets().isSceneInBackBuffer());
        EXPECT_EQ(targets().getCurrentTarget(), std::uint32_t(RTI_DefaultBackBuffer)) << "left as the copy leaves it";
        std::unique_ptr<Image> scene(targets().findRenderTarget(RTI_LDRSceneColorMap)->readToImage());
        return std::make_pair(backBuffer(), std::vector<std::uint8_t>(scene->getData(), scene->getData() + 3));
    };
    const auto [copied, sceneOfCopied] = frame(true);
    EXPECT_EQ(sceneOfCopied, (std::vector<std::uint8_t>{0, 255, 0})) << "the copied frame drew into the scene colour";
    const auto [drawn, sceneOfDrawn] = frame(false);
    EXPECT_EQ(sceneOfDrawn, (std::vector<std::uint8_t>{255, 255, 255})) << "the own storage untouched";
    EXPECT_EQ(drawn, copied);
    // Bound by name: clang 14 cannot capture a structured binding.
    const auto pixel = [&picture = drawn](std::uint32_t x, std::uint32_t y) {
        const std::size_t at = (std::size_t(y) * Width + x) * 4;
        return std::vector<std::uint8_t>(picture.begin() + at, picture.begin() + at + 3);
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<std::uint8_t>{0, 255, 0})) << "the near block over the far one";
    EXPECT_EQ(pixel(Width - 1, 0), (std::vector<std::uint8_t>{255, 0, 0}));
    EXPECT_EQ(pixel(Width - 1, Height - 1), (std::vector<std::uint8_t>{0, 0, 255})) << "the UI, top right";
}
}
