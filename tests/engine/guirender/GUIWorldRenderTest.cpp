// The GUI drawn as a flat window in the 3-D scene: both passes at the placed positions, depth
// against what is already drawn, and the material and matrix of the flat GUI back afterwards.
#include "GUIRenderTestSupport.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/texture/Texture.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// One upload of vertices, and what was in force when they were drawn.
struct WorldUpload
{
    std::vector<GUIVertexDeclaration> vertices;
    std::string program;
    Matrix4 viewProjection;
};

std::vector<WorldUpload> s_worldUploads;
GLES2CallTable s_worldDriverCalls;
const GUIRenderManager* s_pWorldGui = nullptr;

void GL_APIENTRY recordVertexUpload(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    if (target == GL_ARRAY_BUFFER && data != nullptr && size % GUIVertexDeclaration::Stride == 0)
    {
        WorldUpload& upload = s_worldUploads.emplace_back();
        upload.vertices.resize(std::size_t(size) / GUIVertexDeclaration::Stride);
        std::memcpy(upload.vertices.data(), data, std::size_t(size));
    }
    s_worldDriverCalls.BufferData(target, size, data, usage);
}

void GL_APIENTRY recordWorldDraw(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    if (!s_worldUploads.empty())
    {
        const ShaderProgram* program = ShaderProgram::getCurrent();
        s_worldUploads.back().program = program != nullptr ? program->getName() : "";
        s_worldUploads.back().viewProjection = s_pWorldGui->GetGUIViewProjection();
    }
    s_worldDriverCalls.DrawElements(mode, count, type, indices);
}
}

class GUIWorldRenderTest : public GUIRenderTest
{
protected:
    void SetUp() override
    {
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // A scene camera ten units before the plane z = 0, looking at it.
        m_pScene = CameraManager::Instance()->createCamera("WorldTestCamera", Camera::Perspective, false);
        m_pScene->setPosition(Vector3(0.0f, 0.0f, -10.0f));
        m_pScene->setDirection(Vector3(0.0f, 0.0f, 1.0f));
        m_pScene->setUp(Vector3(0.0f, 1.0f, 0.0f));
        m_pScene->setNearClip(1.0f);
        m_pScene->setFarClip(100.0f);
        m_pScene->setFov(1.0471976f);
        m_pScene->setWidth(Size);
        m_pScene->setHeight(Size);
        m_pScene->update();
        m_pScene->setActive();
    }

    // GUI units to world units: a 32-unit window spans 16 world units around the view's axis,
    // y up, at depth z; from z = 0 on it fills the view.
    static Matrix4 placement(float z)
    {
        return Matrix4(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -8.0f, 8.0f, z, 1.0f);
    }

    Camera* m_pScene = nullptr;
};

TEST_F(GUIWorldRenderTest, BothPassesDrawThePlacedVerticesUnderTheSceneCamera)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* white = plainTexture(255, 255, 255, 255);
    const Ref<Material>& plain = material(GUIMaterial_CullNone);
    quad(Rect(4, 4, 28, 28), ColourRect(Color(0, 1, 0, 1)), white, plain);
    beginTarget(Color(0, 0, 0, 1));
    const Matrix4 world = placement(2.0f);
    s_worldUploads.clear();
    s_pWorldGui = &gui();
    s_worldDriverCalls = GLES2Dispatch::table();
    GLES2Dispatch::table().BufferData = &recordVertexUpload;
    GLES2Dispatch::table().DrawElements = &recordWorldDraw;
    gui().RenderWorldGUIAutoZ(world);
    GLES2Dispatch::table() = s_worldDriverCalls;

    ASSERT_EQ(s_worldUploads.size(), 2u) << "a colour pass and a depth pass";
    const Vector3 corners[4] = {{4, 4, 0}, {28, 28, 0}, {4, 28, 0}, {28, 4, 0}};
    for (const WorldUpload& upload : s_worldUploads)
    {
        ASSERT_EQ(upload.vertices.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
        {
            const Vector3 placed = world.transformPoint(corners[i]);
            EXPECT_FLOAT_EQ(upload.vertices[i].x, placed.x);
            EXPECT_FLOAT_EQ(upload.vertices[i].y, placed.y);
            EXPECT_FLOAT_EQ(upload.vertices[i].z, placed.z);
        }
        EXPECT_EQ(upload.program, "UIAlphaTest");
        EXPECT_EQ(upload.viewProjection, m_pScene->getViewProjectionMatrix());
    }
    EXPECT_EQ(std::memcmp(s_worldUploads[0].vertices.data(), s_worldUploads[1].vertices.data(),
                          4 * GUIVertexDeclaration::Stride),
              0);
    EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {0, 255, 0}));

    // The flat GUI's program, matrix and states are back.
    EXPECT_EQ(plain->getShaderProgram()->getName(), "UI");
    EXPECT_EQ(gui().GetGUIViewProjection(), gui().GetGUICamera()->getViewProjectionMatrix());
    EXPECT_FALSE(plain->getDepthState()->getDesc().depthEnable);
    EXPECT_FALSE(plain->getDepthState()->getDesc().writeDepth);
    EXPECT_EQ(plain->getBlendState()->getDesc().colorWriteMask, BlendState::CMASK_ALL);
    EXPECT_TRUE(gui().GetFrontList().records.empty());
}

TEST_F(GUIWorldRenderTest, AWindowBehindWhatIsDrawnIsHiddenByDepth)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* white = plainTexture(255, 255, 255, 255);
    beginTarget(Color(0, 0, 0, 1));
    // Red over the left half, near; then green over everything, farther away.
    quad(Rect(0, 0, 16, 32), ColourRect(Color(1, 0, 0, 1)), white, material(GUIMaterial_CullNone));
    gui().RenderWorldGUIAutoZ(placement(0.0f));
    quad(Rect(0, 0, 32, 32), ColourRect(Color(0, 1, 0, 1)), white, material(GUIMaterial_CullNone));
    gui().RenderWorldGUIAutoZ(placement(1.0f));
    // Looking along +z with y up, the camera sees world -x on its right: the near red window
    // covers the right half of the picture and the far green one shows only beside it.
    EXPECT_TRUE(pixelIs(3 * Size / 4, Size / 2, {255, 0, 0}));
    EXPECT_TRUE(pixelIs(Size / 4, Size / 2, {0, 255, 0}));
}
}
