/*
 * Draws two full-screen quads through a SceneClient and reads the middle pixel, which shows
 * whether the transparent one was drawn after the opaque one. ScreenQuad is both a shape, whose
 * alpha and position the scene can read, and a drawable that issues its own GL calls. The fixture
 * owns the shader program and the corner buffer, and the quads only borrow their names, so drawing
 * has to happen between SetUp and TearDown.
 */
#include "client/scene/RenderableBase.h"
#include "client/scene/SceneClient.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/scene/Camera.h"
#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <cstdlib>
#include <memory>

namespace SceneClientTest
{
namespace
{
// The corners are taken as clip coordinates directly, so neither the camera nor the quad's
// position changes which pixels are covered.
const char* const kQuadVertex = R"(#version 300 es
in vec2 inPosition;
void main() { gl_Position = vec4(inPosition, 0.0, 1.0); }
)";
const char* const kQuadPixel = R"(#version 300 es
precision mediump float;
uniform vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
)";

// The compile status is not read here. A shader that fails to compile makes the link fail, and
// SetUp asserts the link status.
GLuint compile(GLenum kind, const char* text)
{
    const GLuint shader = ZEPH::GL::CreateShader(kind);
    ZEPH::GL::ShaderSource(shader, 1, &text, nullptr);
    ZEPH::GL::CompileShader(shader);
    return shader;
}

// A CSG shape that fills the screen with its colour at its material alpha, blended over what
// is there; no depth test, so only the drawing order decides the pixel.
class ScreenQuad : public CSGShapeTest::TestShape, public QUADRON::RenderableBase
{
public:
    ScreenQuad(GLuint program, GLuint corners, float red, float green, float blue, float alpha)
        : m_program(program), m_corners(corners), m_colour{red, green, blue, alpha}
    {
        // m_colour is private to the quad and feeds the shader only. The shape's own alpha is
        // where the scene can read that the quad is transparent.
        setAlpha(alpha);
    }

    void render(ZEPH::Camera*, float) override
    {
        ZEPH::GL::UseProgram(m_program);
        // Uniforms are written to the program in use, so UseProgram has to come first.
        ZEPH::GL::Uniform4fv(ZEPH::GL::GetUniformLocation(m_program, "colour"), 1, m_colour);
        // The renderer leaves its own states set; the quad wants none of them.
        ZEPH::GL::Disable(GL_DEPTH_TEST);
        // Culling, stencil, scissor or a colour mask left on could each drop the quad or part of
        // its colour, and the pixel would then say nothing about the order.
        ZEPH::GL::Disable(GL_CULL_FACE);
        ZEPH::GL::Disable(GL_STENCIL_TEST);
        ZEPH::GL::Disable(GL_SCISSOR_TEST);
        ZEPH::GL::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ZEPH::GL::Enable(GL_BLEND);
        ZEPH::GL::BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        // Colour becomes source x alpha + target x (1 - alpha), so a quad of alpha 1 replaces what
        // is there. The alpha channel uses GL_ONE for the source: 0.5 + 1 x 0.5 keeps the target
        // opaque.
        ZEPH::GL::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ZEPH::GL::BindBuffer(GL_ARRAY_BUFFER, m_corners);
        const GLuint location = static_cast<GLuint>(ZEPH::GL::GetAttribLocation(m_program, "inPosition"));
        ZEPH::GL::EnableVertexAttribArray(location);
        // With a buffer bound, the null pointer means offset 0 in it, and stride 0 means tightly
        // packed pairs of floats.
        ZEPH::GL::VertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        ZEPH::GL::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // The attribute, blending and buffer binding are switched off again, so they do not leak
        // into what is drawn next.
        ZEPH::GL::DisableVertexAttribArray(location);
        ZEPH::GL::Disable(GL_BLEND);
        ZEPH::GL::BindBuffer(GL_ARRAY_BUFFER, 0);
    }

private:
    GLuint m_program;
    GLuint m_corners;
    float m_colour[4];
};

class SceneClientBlendTest : public ZEPH::GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        // Without a renderer there is no context for the GL calls below. The names then stay 0,
        // which TearDown checks.
        if (m_pRenderer == nullptr)
            return;
        // The quads derive from these classes, which are registered before a quad is built, the
        // base class first.
        QUADRON::BasePart::registerClass();
        QUADRON::CSGShape::registerClass();
        m_program = ZEPH::GL::CreateProgram();
        const GLuint vertex = compile(GL_VERTEX_SHADER, kQuadVertex);
        const GLuint pixel = compile(GL_FRAGMENT_SHADER, kQuadPixel);
        ZEPH::GL::AttachShader(m_program, vertex);
        ZEPH::GL::AttachShader(m_program, pixel);
        ZEPH::GL::LinkProgram(m_program);
        // GL only marks an attached shader for deletion, so both live on until the program is
        // deleted.
        ZEPH::GL::DeleteShader(vertex);
        ZEPH::GL::DeleteShader(pixel);
        GLint linked = GL_FALSE;
        ZEPH::GL::GetProgramiv(m_program, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, GL_TRUE);
        // Strip order: bottom left, bottom right, top left, top right. The two triangles cover the
        // whole clip space square.
        static const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        ZEPH::GL::GenBuffers(1, &m_corners);
        ZEPH::GL::BindBuffer(GL_ARRAY_BUFFER, m_corners);
        ZEPH::GL::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        ZEPH::GL::BindBuffer(GL_ARRAY_BUFFER, 0);
    }

    void TearDown() override
    {
        // The GL objects go before the base TearDown, while the context they belong to is still
        // there.
        if (m_program != 0)
            ZEPH::GL::DeleteProgram(m_program);
        if (m_corners != 0)
            ZEPH::GL::DeleteBuffers(1, &m_corners);
        GLES2RendererTest::TearDown();
    }

    GLuint m_program = 0;
    GLuint m_corners = 0;
};

TEST_F(SceneClientBlendTest, AHalfTransparentQuadBlendsOverTheOpaqueOneBehindIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL display";
    // Made without a map or a world; the two quads added below are the drawables under test.
    QUADRON::SceneClient scene(1, nullptr, nullptr);
    ZEPH::Camera camera(ZEPH::Camera::Perspective, false);
    camera.setPosition(ZEPH::Vector3(0, 0, 0));
    camera.setDirection(ZEPH::Vector3(0, 0, -1));
    camera.update();

    // The transparent quad registers first: list order alone would draw it under the red one.
    auto blue = std::make_unique<ScreenQuad>(m_program, m_corners, 0.0f, 0.0f, 1.0f, 0.5f);
    auto red = std::make_unique<ScreenQuad>(m_program, m_corners, 1.0f, 0.0f, 0.0f, 1.0f);
    blue->setPosition(ZEPH::Vector3(0, 0, -2));
    red->setPosition(ZEPH::Vector3(0, 0, -6));
    // Each box surrounds its quad's position, at depths 2 and 6 straight ahead of the camera, so
    // both are in view and blue is the nearer one.
    scene.addRenderable(blue.get(), ZEPH::Box(ZEPH::Vector3(-1, -1, -3), ZEPH::Vector3(1, 1, -1)));
    scene.addRenderable(red.get(), ZEPH::Box(ZEPH::Vector3(-1, -1, -7), ZEPH::Vector3(1, 1, -5)));

    ZEPH::GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    ZEPH::GL::Clear(GL_COLOR_BUFFER_BIT);
    scene.render(&camera, 0.0f);
    // The two orders give clearly different pixels: red then blue gives about (128, 0, 128), while
    // blue then red gives (255, 0, 0), because red has alpha 1.
    const std::vector<std::uint8_t> pixel = pixelAt(Width / 2, Height / 2);
    ASSERT_EQ(pixel.size(), 4u);
    // 0.5 x blue + (1 - 0.5) x red.
    EXPECT_LE(std::abs(pixel[0] - 128), 2);
    EXPECT_LE(std::abs(pixel[1] - 0), 2);
    EXPECT_LE(std::abs(pixel[2] - 128), 2);
    // The scene was given bare pointers and is destroyed after the quads, which are declared
    // later, so they are taken out of it first.
    scene.removeRenderable(blue.get());
    scene.removeRenderable(red.get());
    // Outside any scene, nothing else removes them before their deletion.
    blue->markRemoved();
    red->markRemoved();
}
}
}
