#include "tests/engine/renderstage/RenderStageTestSupport.h"

#include "engine/rendercore/RenderTarget.h"
#include "engine/renderstage/BloomHelper.h"

#include <memory>

namespace ZEPH
{
namespace
{
using UIStageTest = RenderStageFrameTest;

TEST_F(UIStageTest, TheUIQueueIsDrawnStraightAfterADepthClearAndBloomFollowsFromTheUI)
{
    RenderStageManager& stages = makeStages();
    switches().enableBloom = true;
    switches().bloomThreshold = 0.25f;
    // The scene's quad is nearer than the UI's: only the depth clear lets the UI through.
    Material* scene = colourMaterial(Color(0.0f, 0.0f, 1.0f, 1.0f));
    quad("Scene", scene, -1.0f, -1.0f, 1.0f, 1.0f, -0.5f)->addToRenderQueue();
    quad("UI", colourMaterial(Color(1.0f, 1.0f, 0.0f, 1.0f)), -0.5f, -0.5f, 0.5f, 0.5f, 0.5f)->addToRenderQueue();
    stages.render();
    EXPECT_TRUE(backBufferIs("ui_straight"));
    EXPECT_TRUE(m_pScene->getRenderQueue("UI")->getRenderables().empty());
    EXPECT_TRUE(stages.getBloomHelper()->isLastFromUI());
    EXPECT_FLOAT_EQ(stages.getBloomHelper()->getParams().bloom.x, 0.25f);
}

// The depth clear is left out only where no draw of the queue tests depth; the picture is the
// same either way. An untested draw off the screen beside a tested one still needs the clear.
TEST_F(UIStageTest, TheUIQueueIsClearedOfDepthOnlyWhereOneOfItsDrawsTestsIt)
{
    struct Case
    {
        const char* label;
        bool tested;
        bool untestedOffScreen;
    };
    RenderStageManager& stages = makeStages();
    for (const Case& c : {Case{"tested", true, false}, Case{"untested", false, false},
                          Case{"tested beside untested", true, true}})
    {
        SCOPED_TRACE(c.label);
        quad("Scene", colourMaterial(Color(0.0f, 0.0f, 1.0f, 1.0f)), -1.0f, -1.0f, 1.0f, 1.0f, -0.5f)->addToRenderQueue();
        quad("UI", colourMaterial(Color(1.0f, 1.0f, 0.0f, 1.0f), c.tested), -0.5f, -0.5f, 0.5f, 0.5f, 0.5f)
            ->addToRenderQueue();
        if (c.untestedOffScreen)
            quad("UI", colourMaterial(Color(1.0f, 0.0f, 0.0f, 1.0f), false), 2.0f, 2.0f, 3.0f, 3.0f, 0.5f)
                ->addToRenderQueue();
        stages.render();
        EXPECT_TRUE(backBufferIs("ui_straight"));
    }
}

// A change of the queue list within a frame, made through a reference to the list kept from
// before it, is seen by the stages after it in that frame: a "UI" queue put in front, which
// moves every queue one place on, is the one the UI stage draws and empties, not the queue at
// the place it found "UI" the frame before.
TEST_F(UIStageTest, AQueuePutInMidFrameThroughAKeptListIsTheOneTheUIStageDraws)
{
    RenderStageManager& stages = makeStages();
    RenderQueueList& queues = m_pScene->getRenderQueues();
    stages.render();
    RenderQueue* before = m_pScene->getRenderQueue("UI");
    ASSERT_NE(before, nullptr);
    auto front = std::make_unique<RenderQueue>("UI");
    m_pRoot->setNewUI(false);
    switches().enableRenderEntityGUI = true;
    stages.hooks().renderEntityGUI = [&] {
        queues.insert(queues.begin(), front.get());
        for (Renderable* renderable : before->getRenderables())
            front->addRenderable(renderable);
    };
    fullScreen("Scene", Color(0.0f, 0.0f, 1.0f, 1.0f));
    quad("UI", colourMaterial(Color(1.0f, 1.0f, 0.0f, 1.0f)), -0.5f, -0.5f, 0.5f, 0.5f, 0.5f)->addToRenderQueue();
    stages.render();
    stages.hooks().renderEntityGUI = nullptr;
    EXPECT_TRUE(front->getRenderables().empty()) << "the queue put in front is drawn and emptied";
    EXPECT_EQ(before->getRenderables().size(), 1u) << "the queue behind it is left alone";
    EXPECT_TRUE(backBufferIs("ui_straight"));
    before->clearRenderables();
    queues.erase(queues.begin());
}

TEST_F(UIStageTest, BlendedTheUIIsDrawnAt1280By720AndLaidOverTheSceneCopy)
{
    RenderStageManager& stages = makeStages();
    switches().enableUIRenderStageBlend = true;
    fullScreen("Scene", Color(0.0f, 0.0f, 1.0f, 1.0f));
    quad("UI", colourMaterial(Color(0.5f, 0.0f, 0.0f, 0.5f), false), -1.0f, -1.0f, 0.0f, 1.0f)->addToRenderQueue();
    stages.render();
    EXPECT_TRUE(backBufferIs("ui_blend"));
    const RenderTarget* ui = targets().findRenderTarget(RTI_MainUI);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->getWidth(), 1280u);
    EXPECT_EQ(ui->getHeight(), 720u);
}

TEST_F(UIStageTest, WithoutAUIQueueTheStageDrawsNothingAndRunsNoBloom)
{
    m_pScene->shutdown();
    useQueues({"Background", "Scene", "FPV"});
    RenderStageManager& stages = makeStages();
    switches().enableBloom = true;
    stages.render();
    EXPECT_FALSE(stages.getBloomHelper()->isLastFromUI());
}

TEST_F(UIStageTest, TheSceneUIStageDrawsEntityThenSceneGUIUnlessTheNewUIIsOn)
{
    RenderStageManager& stages = makeStages();
    std::string calls;
    stages.hooks().renderEntityGUI = [&] { calls += "entity "; };
    stages.hooks().renderSceneGUI = [&] { calls += "scene "; };
    struct Case
    {
        bool newUI;
        bool entity;
        bool scene;
        const char* expected;
    };
    for (const Case& c : {Case{false, true, true, "entity scene "}, Case{false, false, true, "scene "},
                          Case{true, true, true, ""}})
    {
        SCOPED_TRACE(c.expected);
        calls.clear();
        m_pRoot->setNewUI(c.newUI);
        switches().enableRenderEntityGUI = c.entity;
        switches().enableRenderSceneGUI = c.scene;
        stages.getRenderStageByID(6)->render();
        EXPECT_EQ(calls, c.expected);
    }
}
}
}
