/*
 * Gives the GL tests a renderer with captured logs, a way to count GL calls, and small drawing and
 * pixel checks. The call counter swaps the entries of the shared dispatch table for wrappers that
 * count and then forward to a saved copy of the table. The fixture starts the logger before the
 * renderer and takes both down in the opposite order, so messages from the renderer's whole life
 * are captured. Whether a display can be made is asked before any of that setup and decides
 * whether a case can run.
 */
#include "GLES2TestSupport.h"

#include "GLES2DriverResidency.h"

#include "engine/render/RendererConfig.h"
#include "engine/stream/Buffer.h"
#include "platform/log/AsyncLogger.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>

namespace ZEPH
{
namespace
{
// Shared by all the wrappers, which are static functions and have no object to keep a count in.
// The map's key order is what makes called() sorted.
std::map<std::string, int> s_glCallCounts;
// The table as it stood before the wrappers went in. The wrappers forward through it, and the
// counter's destructor copies it back.
GLES2CallTable s_glDriverCalls;

struct CountingGLCalls
{
// For the entry TexImage2D this defines a static TexImage2D that adds one to the count
// "TexImage2D" and passes its arguments on. The keys therefore have no gl prefix, and count() must
// be asked for "TexImage2D".
#define ZEPH_TEST_COUNTING_CALL(result, name, params, args)                                                       \
    static result GL_APIENTRY name params                                                                         \
    {                                                                                                             \
        ++s_glCallCounts[#name];                                                                                  \
        return s_glDriverCalls.name args;                                                                         \
    }
    ZEPH_GLES2_CALLS(ZEPH_TEST_COUNTING_CALL)
#undef ZEPH_TEST_COUNTING_CALL
};

class CapturingSink : public Platform::LogSink
{
public:
    // The sink keeps a reference, so the vector must outlive the log worker that owns the sink.
    // The fixture ensures this by shutting the logger down in TearDown, before its members are
    // destroyed.
    explicit CapturingSink(std::vector<Platform::LogMessage>& received) : m_received(received) {}
    void receiveLogMessage(const Platform::LogMessage& message) override { m_received.push_back(message); }

private:
    std::vector<Platform::LogMessage>& m_received;
};
}

// Only one counter may live at a time: a second one would save the wrappers as the driver's calls,
// and each wrapper would then call itself without end.
GLCallCounter::GLCallCounter()
{
    // The copy has to be taken before the first wrapper is installed.
    s_glDriverCalls = GLES2Dispatch::table();
    s_glCallCounts.clear();
#define ZEPH_TEST_INSTALL_CALL(result, name, params, args) GLES2Dispatch::table().name = &CountingGLCalls::name;
    ZEPH_GLES2_CALLS(ZEPH_TEST_INSTALL_CALL)
#undef ZEPH_TEST_INSTALL_CALL
}

GLCallCounter::~GLCallCounter() { GLES2Dispatch::table() = s_glDriverCalls; }

int GLCallCounter::count(const std::string& name) const
{
    // A lookup with find adds no entry, so asking for a call that was never made leaves the map as
    // it was and gives 0.
    const auto found = s_glCallCounts.find(name);
    return found != s_glCallCounts.end() ? found->second : 0;
}

int GLCallCounter::total() const
{
    int sum = 0;
    for (const auto& entry : s_glCallCounts)
        sum += entry.second;
    return sum;
}

void GLCallCounter::reset() { s_glCallCounts.clear(); }

std::vector<std::string> GLCallCounter::called() const
{
    std::vector<std::string> names;
    for (const auto& entry : s_glCallCounts)
    {
        if (entry.second != 0)
            names.push_back(entry.first);
    }
    return names;
}

// The folder's absolute path is compiled into this source only: every source that carried it
// differed between two checkouts, so another checkout's compile cache could not serve it.
const char* gles2TestShaderFolder() { return PELORIN_GLES2_TEST_SHADERS; }

namespace
{
bool probeSurfacelessDisplay()
{
    keepMesaDriverLoaded();
    // The call belongs to an EGL extension, so its address is asked for at run time and may be
    // null.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return false;
    EGLDisplay display = getPlatformDisplay(GLES2Context::PlatformSurfaceless, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return false;
    EGLint major = 0;
    EGLint minor = 0;
    const bool initialised = eglInitialize(display, &major, &minor) == EGL_TRUE;
    if (initialised)
        eglTerminate(display);
    return initialised;
}
}

// Asked before every GL case; the answer holds for the process, and each probe made and tore
// down a display of the driver's.
bool canMakeSurfacelessDisplay()
{
    // The static is initialised on the first call only, so a failed probe is remembered just as a
    // successful one is.
    static const bool available = probeSurfacelessDisplay();
    return available;
}

void GLES2RendererTest::SetUp()
{
    // This returns before the logger and the renderer exist. TearDown still runs, which is why it
    // checks for both.
    if (!canMakeSurfacelessDisplay())
        GTEST_FAIL() << "No EGL display: Mesa's surfaceless platform (libegl-mesa0) is not available here";
    auto worker = std::make_unique<Platform::LogWorker>();
    worker->addSink(std::make_unique<CapturingSink>(m_logged));
    Platform::AsyncLogger::initialize(std::move(worker));
    // The switch is static and outlives a fixture, so each case begins with it cleared.
    GLES2Dispatch::setGLOff(false);
    m_pRenderer = Singleton<GLES2Renderer>::create();
    RendererConfig config;
    config.width = Width;
    config.height = Height;
    ASSERT_TRUE(m_pRenderer->initialize(config));
}

void GLES2RendererTest::releaseRenderer()
{
    // A test may release the renderer itself, and TearDown then calls this again; the null pointer
    // makes the second call do nothing.
    if (m_pRenderer == nullptr)
        return;
    m_pRenderer->destroy();
    m_pRenderer->releaseInstance();
    m_pRenderer = nullptr;
}

void GLES2RendererTest::TearDown()
{
    // Cleared before the release, so that the renderer is destroyed with the switch off even if
    // the test had set it.
    GLES2Dispatch::setGLOff(false);
    releaseRenderer();
    if (Platform::AsyncLogger::isInitialized())
        Platform::AsyncLogger::shutdown();
}

std::vector<std::string> GLES2RendererTest::loggedTexts()
{
    // Messages may still be with the log worker; the flush comes before m_logged is read.
    Platform::AsyncLogger::flush();
    std::vector<std::string> texts;
    for (const Platform::LogMessage& message : m_logged)
        texts.push_back(message.text);
    return texts;
}

GLuint compiledTestShader(GLenum kind, const char* source)
{
    // The shader is returned whether or not it compiled, and the caller has to delete it.
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void paintWhereStencilIs(GLint reference)
{
    const GLuint program = glCreateProgram();
    // One triangle over the whole frame buffer.
    const char* vertexSource = "#version 300 es\n"
                               "void main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
                               "    gl_Position = vec4(p * 4.0 - 1.0, 0.0, 1.0); }\n";
    const char* fragmentSource = "#version 300 es\nprecision mediump float;\n"
                                 "out vec4 colour; void main() { colour = vec4(1.0); }\n";
    const GLuint vertex = compiledTestShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledTestShader(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint used = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &used);
    GLint faces[2][3] = {};
    // GL keeps the stencil function separately for front and back faces, while glStencilFunc below
    // sets both. Each side is saved so that it can be put back on its own.
    const GLenum names[2][3] = {{GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK},
                                {GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK}};
    for (int face = 0; face < 2; ++face)
        for (int item = 0; item < 3; ++item)
            glGetIntegerv(names[face][item], &faces[face][item]);
    const GLboolean depthTested = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean culled = glIsEnabled(GL_CULL_FACE);
    // With depth test and culling off, neither can reject the triangle's pixels.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, reference, 0xFF);
    glUseProgram(program);
    // Vertex ids 0, 1 and 2 give p = (0,0), (1,0) and (0,1), hence the corners (-1,-1), (3,-1) and
    // (-1,3), a triangle that contains the whole clip square.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUseProgram(static_cast<GLuint>(used));
    glStencilFuncSeparate(GL_FRONT, static_cast<GLenum>(faces[0][0]), faces[0][1], static_cast<GLuint>(faces[0][2]));
    glStencilFuncSeparate(GL_BACK, static_cast<GLenum>(faces[1][0]), faces[1][1], static_cast<GLuint>(faces[1][2]));
    glDisable(GL_STENCIL_TEST);
    if (depthTested == GL_TRUE)
        glEnable(GL_DEPTH_TEST);
    if (culled == GL_TRUE)
        glEnable(GL_CULL_FACE);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

std::vector<std::uint8_t> GLES2RendererTest::pixelAt(std::int32_t x, std::int32_t y)
{
    Buffer buffer;
    EXPECT_TRUE(m_pRenderer->readPixels(x, y, 1, 1, buffer));
    return std::vector<std::uint8_t>(buffer.getData(), buffer.getData() + buffer.getSize());
}

::testing::AssertionResult GLES2RendererTest::pixelIs(std::int32_t x, std::int32_t y, std::initializer_list<int> rgba)
{
    const std::vector<std::uint8_t> actual = pixelAt(x, y);
    std::size_t i = 0;
    for (int expected : rgba)
    {
        // An expected 128 accepts 126 to 130. The first channel outside that range ends the check
        // and is named in the failure.
        if (std::abs(int(actual[i]) - expected) > 2)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << i << " is "
                                                 << int(actual[i]) << ", not " << expected;
        ++i;
    }
    return ::testing::AssertionSuccess();
}
}
