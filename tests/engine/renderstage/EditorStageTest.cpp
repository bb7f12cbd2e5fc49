/*
 * Checks that the editor stage draws its queue into the scene colour in a small square viewport,
 * and that it leaves the frame alone when there is nothing to draw. A probe material records the
 * GL viewport at the moment of the draw, which is compared with the viewport the stage reports.
 * The two idle cases differ in why nothing is drawn: one has no queue, the other an empty one.
 */
#include "tests/engine/renderstage/RenderStageTestSupport.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/render/Viewport.h"
#include "engine/renderstage/EditorRenderStage.h"

namespace ZEPH
{
namespace
{
using EditorStageTest = RenderStageFrameTest;

// Notes the GL viewport each time it is made ready for a draw.
class ViewportProbeMaterial : public Material
{
public:
    using Material::Material;
    void prepareActive() override
    {
        // GL returns x, y, width and height, so the sides are at indices 2 and 3.
        GLint viewport[4] = {};
        GL::GetIntegerv(GL_VIEWPORT, viewport);
        seen.push_back({viewport[0], viewport[1], viewport[2], viewport[3]});
    }
    std::vector<std::array<GLint, 4>> seen;
};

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
    // The side is the shorter one divided by 4: 720 / 4 = 180, and for the upright 600 by 800 it
    // is 600 / 4 = 150.
    for (const Case& c : {Case{1280, 720, 180}, Case{1920, 1080, 270}, Case{600, 800, 150}})
    {
        SCOPED_TRACE(c.width);
        Viewport* screen = m_pRenderer->getDefaultViewport();
        // A corner away from zero shows that the square starts at the screen viewport's own
        // corner.
        screen->resize(3, 5, c.width, c.height);
        auto* probe = new ViewportProbeMaterial("EditorProbe");
        probe->addRef();
        m_materials.push_back(probe);
        // Borrows the program of a plain colour material, as the probe brings none of its own.
        probe->setSharedProgram(colourMaterial(Color(1.0f, 0.0f, 0.0f, 1.0f))->getShaderProgram());
        quad("Editor", probe, -1.0f, -1.0f, 1.0f, 1.0f)->addToRenderQueue();
        EditorRenderStage stage;
        ASSERT_TRUE(stage.initialize());
        const std::vector<std::uint32_t> begun = begunTargets([&] { stage.render(); });
        EXPECT_EQ(begun, std::vector<std::uint32_t>{RTI_LDRSceneColorMap});
        ASSERT_EQ(probe->seen.size(), 1u);
        EXPECT_EQ(probe->seen[0][2], GLint(c.side));
        EXPECT_EQ(probe->seen[0][3], GLint(c.side));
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
    EXPECT_TRUE(begunTargets([&] { stage.render(); }).empty()) << "target 4 was begun";
    // Width 0 shows that the stage left before working out its square.
    EXPECT_EQ(stage.getViewport().getWidth(), 0u);
}

TEST_F(EditorStageTest, AnEmptyEditorQueueBeginsNoTargetAndKeepsTheSceneDepth)
{
    m_pScene->shutdown();
    useQueues({"Scene", "UI", "Editor"});
    makeStages();
    EditorRenderStage stage;
    ASSERT_TRUE(stage.initialize());
    EXPECT_TRUE(begunTargets([&] { stage.render(); }).empty()) << "the scene colour was begun and its depth cleared";
    EXPECT_EQ(stage.getViewport().getWidth(), 0u);
}
}
}
