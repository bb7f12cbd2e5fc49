/*
 * Records the draw calls that reach the GL driver and sets up a scene in which helper geometry can
 * be drawn. The recorder replaces the two draw entries of the dispatch table, reads the state from
 * GL at each call and passes the call on, so the pixels are still drawn. Its list and the saved
 * table are static, because the driver's plain function pointers carry no object. The fixture
 * gathers the engine's shaders in the test's game folder, loads them through the program manager
 * and places the camera.
 */
#pragma once

#include "tests/engine/gles2/GLES2ProgramInterface.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/render/GPUBuffer.h"
#include "engine/scene/Camera.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ZEPH
{
// Every draw reaching the driver, with the GL state and the gizmo values it was drawn with.
class HelperDrawRecorder
{
public:
    struct Draw
    {
        GLenum mode;
        GLsizei count;
        bool indexed;
        GLint depthFunc;
        float lineWidth;
        // Stays empty when the program has no active uniform of this name; alpha then stays at -1.
        std::vector<float> objectColor;
        float alpha;
    };

    // One recorder may live at a time. A second would save the first one's functions as the
    // driver, and a draw would then call itself without end.
    HelperDrawRecorder()
    {
        s_driver = GLES2Dispatch::table();
        draws().clear();
        GLES2Dispatch::table().DrawArrays = &recordArrays;
        GLES2Dispatch::table().DrawElements = &recordElements;
    }
    // Puts back the whole table, not just the two entries. The recorded draws stay readable until
    // the next recorder clears them.
    ~HelperDrawRecorder() { GLES2Dispatch::table() = s_driver; }
    HelperDrawRecorder(const HelperDrawRecorder&) = delete;
    HelperDrawRecorder& operator=(const HelperDrawRecorder&) = delete;

    static std::vector<Draw>& draws()
    {
        static std::vector<Draw> recorded;
        return recorded;
    }

private:
    static Draw current(GLenum mode, GLsizei count, bool indexed)
    {
        GLint program = 0;
        GLint depthFunc = 0;
        GLfloat width = 0.0f;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetFloatv(GL_LINE_WIDTH, &width);
        Draw draw{mode, count, indexed, depthFunc, width, {}, -1.0f};
        const GLint colour = glGetUniformLocation(GLuint(program), "objectColor");
        // GL gives -1 for a name that is not an active uniform of the program.
        if (colour >= 0)
        {
            // The room must exist first, as GL writes the three floats straight through the
            // pointer.
            draw.objectColor.resize(3);
            glGetUniformfv(GLuint(program), colour, draw.objectColor.data());
        }
        const GLint alpha = glGetUniformLocation(GLuint(program), "alpha");
        if (alpha >= 0)
            glGetUniformfv(GLuint(program), alpha, &draw.alpha);
        return draw;
    }
    static void GL_APIENTRY recordArrays(GLenum mode, GLint first, GLsizei count)
    {
        draws().push_back(current(mode, count, false));
        s_driver.DrawArrays(mode, first, count);
    }
    static void GL_APIENTRY recordElements(GLenum mode, GLsizei count, GLenum type, const void* offset)
    {
        // For an indexed draw the recorded count is the number of indices, not of vertices.
        draws().push_back(current(mode, count, true));
        s_driver.DrawElements(mode, count, type, offset);
    }

    static inline GLES2CallTable s_driver;
};

// A scene manager over the test's queues with the engine's own programs, and a camera at the
// origin looking down -z.
class HelperDrawTest : public ScenePassTest
{
protected:
    void SetUp() override
    {
        ScenePassTest::SetUp();
        // This returns from this SetUp alone, so a derived SetUp has to check for the failure
        // before it goes on.
        if (m_pRenderer == nullptr)
            GTEST_FAIL() << "no EGL display";
        const std::filesystem::path game = std::filesystem::path(m_tree.path()) / "game";
        // The shader tree is copied flat, by file name, so of two files with the same name in
        // different folders the later one copied stays.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(PELORIN_ENGINE_SHADERS))
        {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), game / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(programs().loadFromFile(m_tree.str("game/ShaderDefine.json").c_str(), false));
        lookAlongMinusZ(*Camera::getActiveCamera());
    }

    void TearDown() override
    {
        // Buffers whose release was put off are let go before the base class tears down its part.
        GPUBuffer::flushDelayRelease();
        ScenePassTest::TearDown();
    }

    // Equal width and height give a square view, and the clip range of 0.1 to 100 holds the tests'
    // geometry at z -5 and -10. The update comes after all the setters so that it works from the
    // final values.
    static void lookAlongMinusZ(Camera& camera)
    {
        camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
        camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
        camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
        camera.setFov(1.2f);
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.setWidth(Size);
        camera.setHeight(Size);
        camera.update();
    }

    ShaderProgram* program(const char* name) { return programs().getShaderProgram(name); }

    // The engine program links through the program manager, and its active attributes and
    // uniforms are exactly the names its drawing code sends, with these GL types.
    void expectProgramInterface(const char* name, const std::map<std::string, GLenum>& expected)
    {
        SCOPED_TRACE(name);
        ShaderProgram* linked = program(name);
        ASSERT_NE(linked, nullptr);
        ASSERT_TRUE(linked->bind());
        // Comparing whole maps makes an extra name fail as well as a missing one or another type.
        EXPECT_EQ(activeProgramInterface(static_cast<GLES2ShaderProgram*>(linked)->getGLHandle()), expected);
    }
};
}
