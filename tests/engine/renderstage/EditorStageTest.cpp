#include "tests/engine/renderstage/RenderStageTestSupport.h"

#include "engine/render/Viewport.h"
#include "engine/renderstage/EditorRenderStage.h"

namespace ZEPH
{
namespace
{
using EditorStageTest = RenderStageFrameTest;

TEST_F(EditorStageTest, TheEditorQueueIsDrawnInASquareOfAQuarterOfTheShorterSideAndEmptied)
{
    m_pScene->shutdown();
    useQueues({"Scene", "UI", "Editor"});
    makeStages();
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t side;
    };
    for (const Case& c : {Case{1280, 720, 180}, Case{1920, 1080, 270}, Case{600, 800, 150}})
    {
        SCOPED_TRACE(c.width);
        Viewport* screen = m_pRenderer->getDefaultViewport();
        screen->resize(3, 5, c.width, c.height);
        quad("Editor", colourMaterial(Color(1.0f, 0.0f, 0.0f, 1.0f)), -1.0f, -1.0f, 1.0f, 1.0f)->addToRenderQueue();
        EditorRenderStage stage;
        ASSERT_TRUE(stage.initialize());
        stage.render();
        EXPECT_EQ(stage.getViewport().getLeft(), 3);
        EXPECT_EQ(stage.getViewport().getTop(), 5);
        EXPECT_EQ(stage.getViewport().getWidth(), c.side);
        EXPECT_EQ(stage.getViewport().getHeight(), c.side);
        EXPECT_TRUE(m_pScene->getRenderQueue("Editor")->getRenderables().empty());
    }
}

TEST_F(EditorStageTest, WithoutAnEditorQueueTheStageDoesNothing)
{
    makeStages();
    EditorRenderStage stage;
    ASSERT_TRUE(stage.initialize());
    stage.render();
    EXPECT_EQ(stage.getViewport().getWidth(), 0u);
}
}
}
