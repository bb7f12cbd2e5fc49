/*
 * Draws coloured planes through the plane object manager and checks both the pixels and the
 * buffers behind them. Planes sharing a material are gathered by the manager into one renderer
 * with one vertex buffer; the manager's render writes changed vertices and files the renderer in
 * the scene queue, and rendering that queue makes the draw. Queue entries stay until they are
 * cleared, so the tests clear them between frames.
 */
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/planeobject/PlaneObject.h"
#include "engine/planeobject/PlaneObjectManager.h"
#include "engine/planeobject/PlaneObjectRenderer.h"
#include "engine/render/RenderStatistics.h"
#include "engine/rendercore/QuadIndexBuffer.h"

namespace ZEPH
{
namespace
{
// The manager is a member with an initialiser and so exists before SetUp runs, yet it has to be
// destroyed before the base class's teardown.
class PlaneObjectDrawTest : public ScenePassTest
{
protected:
    void TearDown() override
    {
        // Its buffers and material references go while the renderer lives.
        m_manager.reset();
        // Released by a static call of its own, since resetting the manager does not stand in for
        // it.
        QuadIndexBuffer::release();
        ScenePassTest::TearDown();
    }

    // Positions taken as clip space, the vertex colour drawn.
    Material* vertexColourMaterial()
    {
        static const char* vertex = "#version 300 es\nin vec3 inPosition;\nin vec2 inTexCoord;\nin vec4 inColor;\n"
                                    "out vec4 colour;\n"
                                    "void main() { colour = inColor; gl_Position = vec4(inPosition, 1.0); }\n";
        static const char* pixel = "#version 300 es\nprecision highp float;\nin vec4 colour;\nout vec4 fragColor;\n"
                                   "void main() { fragColor = colour; }\n";
        Material* material = colourMaterial(Color(0, 0, 0, 1), false);
        ShaderProgram* program =
            ShaderProgramManager::current()->createShaderProgramFromSource("PlaneObjectColour", vertex, pixel);
        material->setShaderProgram(program->getName());
        return material;
    }

    // The plane is centred on x and 0.75 wide: at x = -0.5 it spans -0.875 to -0.125, and its twin
    // at 0.5 mirrors that, which leaves a gap around 0.
    std::shared_ptr<PlaneObject> plane(Material* material, float x, std::array<float, 4> colour)
    {
        auto made = std::make_shared<PlaneObject>();
        made->setMaterial(material);
        made->setPosition({x, 0.0f, 0.0f});
        made->setScale({0.75f, 1.0f});
        made->setColor(colour[0], colour[1], colour[2], colour[3]);
        return made;
    }

    // A red plane on the left and one of the colour on the right, written and queued once;
    // the queue "Scene".
    RenderQueue* twoPlanes(std::array<float, 4> rightColour)
    {
        // The queue must exist before the manager renders into it. It is returned still holding
        // the entry, for the caller to draw or clear.
        useQueues({"Scene"});
        Material* material = vertexColourMaterial();
        m_left = plane(material, -0.5f, {1.0f, 0.0f, 0.0f, 1.0f});
        m_right = plane(material, 0.5f, rightColour);
        m_manager->addPlaneObject(m_left);
        m_manager->addPlaneObject(m_right);
        m_manager->render();
        return m_pScene->getRenderQueue("Scene");
    }

    // The pixel of column x in the middle row.
    static std::int32_t column(float ndcX) { return std::int32_t((ndcX + 1.0f) * 0.5f * Size); }

    std::unique_ptr<PlaneObjectManager> m_manager = std::make_unique<PlaneObjectManager>();
    std::shared_ptr<PlaneObject> m_left;
    std::shared_ptr<PlaneObject> m_right;
};
}

TEST_F(PlaneObjectDrawTest, TwoPlanesOfOneMaterialAreOneDrawWithTheirVertexColours)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    RenderQueue* scene = twoPlanes({0.0f, 1.0f, 0.0f, 1.0f});
    ASSERT_EQ(scene->getRenderables().size(), 1u);
    PlaneObjectRenderer* renderer = m_manager->getRenderer(m_left.get());
    ASSERT_NE(renderer->getVertexBuffer(), nullptr);
    // Two planes of four vertices, at 24 bytes a vertex, make 192 bytes.
    EXPECT_EQ(renderer->getVertexBuffer()->getSize(), 8u * 24u);
    EXPECT_FALSE(renderer->isChanged());

    beginTarget();
    // The counter runs on across frames, so only the difference over this one queue is compared.
    const std::uint32_t drawsBefore = RenderStatistics::get().drawCalls;
    scene->renderQueue(false);
    EXPECT_EQ(RenderStatistics::get().drawCalls - drawsBefore, 1u);
    const std::int32_t middle = Size / 2;
    // An x of -0.5 falls on column (-0.5 + 1) * 0.5 * Size, a quarter of the width, and 0.5 on
    // three quarters.
    EXPECT_TRUE(pixelIs(column(-0.5f), middle, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelIs(column(0.5f), middle, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(column(0.0f), middle, {0, 0, 0, 0})) << "the gap between the planes";
    EXPECT_TRUE(pixelIs(column(-0.5f), 0, {0, 0, 0, 0})) << "above the planes";
    scene->clearRenderables();

    // The left plane leaves: the right one's quad fills its slot and is drawn alone.
    m_manager->removePlaneObject(m_left.get());
    m_manager->render();
    // The same renderer now holds 4 x 24 = 96 bytes: the buffer shrinks with the planes and keeps
    // no empty slot.
    EXPECT_EQ(renderer->getVertexBuffer()->getSize(), 4u * 24u);
    beginTarget();
    scene->renderQueue(false);
    EXPECT_TRUE(pixelIs(column(-0.5f), middle, {0, 0, 0, 0}));
    EXPECT_TRUE(pixelIs(column(0.5f), middle, {0, 255, 0, 255}));
    scene->clearRenderables();

    // Once empty the renderer uploads nothing and is no longer queued.
    m_manager->removePlaneObject(m_right.get());
    m_manager->render();
    EXPECT_FALSE(renderer->hasGeometry());
    EXPECT_EQ(renderer->getVertexBuffer(), nullptr);
    EXPECT_TRUE(scene->getRenderables().empty());
}

TEST_F(PlaneObjectDrawTest, AMovedPlaneRewritesOnlyItsVerticesInTheSameBuffer)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    RenderQueue* scene = twoPlanes({0.0f, 0.0f, 1.0f, 1.0f});
    // Drops the first frame's entry undrawn, so what is drawn below comes from the render after
    // the move.
    scene->clearRenderables();
    // Kept only to be compared with the pointer after the move: an equal one shows that the buffer
    // was not replaced.
    const GPUBuffer* buffer = m_manager->getRenderer(m_left.get())->getVertexBuffer();

    m_left->setPosition({-0.5f, 0.5f, 0.0f});
    m_manager->render();
    EXPECT_EQ(m_manager->getRenderer(m_left.get())->getVertexBuffer(), buffer);
    beginTarget();
    scene->renderQueue(false);
    // A clip-space y of 0.5 lies at (0.5 + 1) * 0.5 = three quarters of the height, so this row is
    // just past the moved plane's centre.
    EXPECT_TRUE(pixelIs(column(-0.5f), Size / 2 + Size / 4 + 1, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelIs(column(-0.5f), 1, {0, 0, 0, 0}));
    // The plane that did not move keeps its place and colour although it shares the buffer.
    EXPECT_TRUE(pixelIs(column(0.5f), Size / 2, {0, 0, 255, 255}));
    scene->clearRenderables();

    // Nothing changed: nothing uploaded, still queued.
    m_manager->render();
    EXPECT_FALSE(m_manager->getRenderer(m_left.get())->isChanged());
    EXPECT_EQ(scene->getRenderables().size(), 1u);
    scene->clearRenderables();

    // Another queue placed before "Scene": the next frame still queues into "Scene".
    RenderQueueList& queues = m_pScene->getRenderQueues();
    // The insertion pushes "Scene" one place back, so an index remembered from an earlier frame
    // would now lead to "Background".
    queues.insert(queues.begin(), new RenderQueue("Background"));
    m_manager->render();
    EXPECT_TRUE(m_pScene->getRenderQueue("Background")->getRenderables().empty());
    // Looked up again by name, as the list has changed since the first lookup.
    RenderQueue* moved = m_pScene->getRenderQueue("Scene");
    EXPECT_EQ(moved->getRenderables().size(), 1u);
    moved->clearRenderables();
}
}
