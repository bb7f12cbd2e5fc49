// A coloured plane node with a textured material, queued in "Scene" by its render tick and drawn
// on the surfaceless frame buffer, against its golden picture. The quad's corners are its local
// coordinates taken as clip space by the test's program; the texture is a 2 x 2 picture of four
// colours, sampled linearly with the material's default sampler, times the vertex colour.
//
// To regenerate the golden after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/nodes/plane-node.ppm, and if it is right
//     convert build-sanitize/tests/client/nodes/plane-node.ppm tests/client/nodes/golden/plane-node.png
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "client/nodes/PlaneNode.h"
#include "engine/config/GlobalProperty.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include <fstream>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr std::int32_t kPlaneSide = 48;

class PlaneNodeGoldenTest : public ZEPH::GUIRenderTest
{
protected:
    std::int32_t screenSize() const override { return kPlaneSide; }

    void SetUp() override
    {
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        std::ofstream(gameFolder() + "/RenderQueueDefine.json") << ZEPH::renderQueueDefine({"Scene", "Editor"});
        ZEPH::SceneManager::Instance()->initRenderQueueGroup();
        ZEPH::Singleton<ZEPH::GlobalProperty>::replace(true);
        m_pTess = ZEPH::Singleton<ZEPH::TessManager>::create();
        m_pTess->initRenderQueues();
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            if (m_pMaterial != nullptr)
                m_pMaterial->release();
            ZEPH::Singleton<ZEPH::TessManager>::destroy();
            ZEPH::Singleton<ZEPH::GlobalProperty>::destroy();
        }
        GUIRenderTest::TearDown();
    }

    // The texture times the vertex colour, the positions as clip space, no culling.
    ZEPH::Material* texturedMaterial()
    {
        static const char* vertex = "#version 300 es\nin vec3 inPosition;\nin vec2 inTexCoord;\nin vec4 inColor;\n"
                                    "out vec2 uv;\nout vec4 colour;\n"
                                    "void main() { uv = inTexCoord; colour = inColor;"
                                    " gl_Position = vec4(inPosition, 1.0); }\n";
        static const char* pixel = "#version 300 es\nprecision highp float;\nin vec2 uv;\nin vec4 colour;\n"
                                   "uniform sampler2D picture;\nout vec4 fragColor;\n"
                                   "void main() { fragColor = texture(picture, uv) * colour; }\n";
        ZEPH::ShaderProgram* program =
            ZEPH::ShaderProgramManager::current()->createShaderProgramFromSource("PlaneNodeTextured", vertex, pixel);
        m_pMaterial = new ZEPH::Material("PlaneNodeTextured");
        m_pMaterial->addRef();
        m_pMaterial->setShaderProgram(program->getName());
        ZEPH::RasterizerState::RasterizerDesc rasterizer;
        rasterizer.cullMode = ZEPH::RasterizerState::CULL_NONE;
        m_pMaterial->setRasterizerState(rasterizer);
        ZEPH::DepthStencilState::DepthStencilDesc depth;
        depth.depthEnable = false;
        m_pMaterial->setDepthState(depth);
        // Rows from the top: red, green over blue, white.
        m_pMaterial->setTexture(0, texture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
        return m_pMaterial;
    }

    ZEPH::TessManager* m_pTess = nullptr;
    ZEPH::Material* m_pMaterial = nullptr;
};
}

TEST_F(PlaneNodeGoldenTest, AColouredTexturedPlaneInTheSceneQueue)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    PlaneNode* plane = PlaneNode::create(texturedMaterial());
    // Half extents 0.5 x 1 x 1.2 and 0.5 x 1 x 1.4 about (0.1, -0.1): off centre, higher than wide, the
    // texture's first row at the top.
    plane->setPosition(ZEPH::Vector3(0.1f, -0.1f, 0.0f));
    plane->setRotation(ZEPH::Vector3(1.2f, 1.4f, 0.0f));
    plane->setColor(ZEPH::Color(1.0f, 1.0f, 0.5f, 1.0f));
    plane->notification(1, false);
    PlaneNode::RenderTick(0.0f);

    ZEPH::RenderQueue* scene = ZEPH::SceneManager::Instance()->getRenderQueue("Scene");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getRenderables().size(), 1u);
    EXPECT_EQ(plane->getRenderer()->getRenderInput()->indexCount, 6u);
    EXPECT_EQ(plane->getRenderer()->getRenderInput()->indexBuffer, m_pTess->getQuadIndexBuffer());
    beginTarget(ZEPH::Color(0.2f, 0.2f, 0.2f, 1.0f));
    scene->renderQueue(false);
    const std::vector<std::uint8_t> rgb = readTarget();
    scene->clearRenderables();
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_PLANE_NODE_GOLDENS) + "/plane-node.png",
                                           std::string(PELORIN_PLANE_NODE_DRAWN) + "/plane-node.ppm", rgb, kPlaneSide,
                                           kPlaneSide, "3%", 10));
    plane->notification(2, true);
    plane->markRemoved();
    delete plane;
}
}
