/*
 * Builds the surroundings that texture tests need: a temporary game folder, the engine root, the
 * file resource manager and the renderer. It also offers helpers that write images, drive the
 * stream thread and read textures back. The stream thread is optional, and its events are answered
 * on the test's own thread by the pump methods. Pixels can be compared in two ways, through the
 * texture's own read-back or by drawing it with a shader.
 */
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include "engine/image/ImageCodec.h"
#include "engine/stream/Buffer.h"
#include "tests/engine/gles2/GLES2TestSupport.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ZEPH
{
void GLES2TextureTest::SetUp()
{
    std::filesystem::create_directories(m_tree.path() + "/game");
    ImageCodec::registerCodecs();
    m_pRoot = Singleton<Root>::create();
    m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
    m_pFiles = std::make_unique<FileResourceManager>("texturegame");
    // The renderer comes last, so the folders, codecs, root and file manager are in place when it
    // initialises.
    GLES2RendererTest::SetUp();
}

void GLES2TextureTest::TearDown()
{
    // The stream thread stops first, while the renderer and the file manager still exist for the
    // events answered during the stop.
    stopStreamThread();
    GLES2RendererTest::TearDown();
    m_pFiles.reset();
    m_pRoots.reset();
    Singleton<Root>::destroy();
    m_pRoot = nullptr;
    ImageCodec::unregisterCodecs();
}

bool GLES2TextureTest::convert(const std::string& arguments)
{
    // The command goes through the shell, which splits it at spaces, so a path with a space in it
    // would reach convert as two arguments.
    return std::system(("convert " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

void GLES2TextureTest::writeImage(const std::string& name, const std::string& map, std::uint32_t width,
                                  std::uint32_t height, const std::vector<std::uint8_t>& pixels) const
{
    const std::string raw = m_tree.path() + "/pixels.raw";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before convert opens it. The same file is overwritten by each call.
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    // Raw data has no header, so the size must be passed along. A 2 x 2 "rgba" image is given as
    // "2x2" with 8 bits a channel and needs 16 bytes of pixels.
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    ASSERT_TRUE(convert("-size " + size + " -depth 8 " + map + ":" + raw + " " + gamePath(name)));
}

void GLES2TextureTest::startStreamThread()
{
    m_pStreamThread = std::make_unique<StreamThread>();
    m_pStreamThread->Startup();
}

bool GLES2TextureTest::pumpUntil(const std::function<bool()>& done)
{
    // At most 2000 rounds with 5 ms of sleep in each, so at least ten seconds pass before giving
    // up. Events are answered before the condition is asked, so it sees the effects of the same
    // round.
    for (int i = 0; i < 2000; ++i)
    {
        if (m_pStreamThread)
            m_pStreamThread->RespondEvents();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asks once more, since the condition may have come true during the last sleep.
    return done();
}

void GLES2TextureTest::pumpFor(int milliseconds)
{
    // Counts only the sleeps, in steps of 5, and rounds up: 12 gives three rounds, 15 ms. The time
    // spent answering events comes on top.
    for (int waited = 0; waited < milliseconds; waited += 5)
    {
        if (m_pStreamThread)
            m_pStreamThread->RespondEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void GLES2TextureTest::stopStreamThread()
{
    // Makes the call harmless for tests that never started the thread or have already stopped it.
    if (!m_pStreamThread)
        return;
    // Releases queued before the stop still answer.
    for (int i = 0; i < 20; ++i)
    {
        m_pStreamThread->RespondEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pStreamThread->Shutdown();
    m_pStreamThread.reset();
}

std::vector<std::uint8_t> GLES2TextureTest::readBack(Texture& texture)
{
    Buffer pixels;
    // A failed read gives an empty vector, which then differs from any pixels a test expects.
    if (!texture.readBackPixels(pixels))
        return {};
    return std::vector<std::uint8_t>(pixels.getData(), pixels.getData() + pixels.getSize());
}

std::int32_t GLES2TextureTest::textureParameter(std::uint32_t name, std::uint32_t parameter)
{
    // The binding is put back: the renderer's unit cache still describes GL afterwards.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return value;
}

std::size_t GLES2TextureTest::countLogged(const std::string& part)
{
    std::size_t count = 0;
    // A message counts once, however often the part occurs in it.
    for (const std::string& text : loggedTexts())
        count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
}


std::vector<std::uint8_t> GLES2TextureTest::drawnPixels(GLuint name, std::uint32_t width, std::uint32_t height,
                                                        Filters filters)
{
    // The four corners form a strip over the whole target. Corner (-1,-1) gets uv (0,0) and (1,1)
    // gets (1,1), so the bottom row, which glReadPixels returns first, shows the texture's first
    // row.
    static const char* vertex = "#version 300 es\n"
                                "const vec2 corners[4] = vec2[](vec2(-1,-1), vec2(1,-1), vec2(-1,1), vec2(1,1));\n"
                                "out vec2 uv;\n"
                                "void main() { vec2 p = corners[gl_VertexID]; uv = p * 0.5 + 0.5;"
                                " gl_Position = vec4(p, 0, 1); }\n";
    static const char* fragment = "#version 300 es\nprecision mediump float;\n"
                                  "uniform sampler2D tex; in vec2 uv; out vec4 colour;\n"
                                  "void main() { colour = texture(tex, uv); }\n";
    const GLuint program = glCreateProgram();
    const GLuint vs = compiledTestShader(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compiledTestShader(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);

    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // This texture is only drawn into and never sampled, so its filters are left alone.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    // Blending, depth, culling and scissor could each change or drop pixels; with them off the
    // target receives the sampled values as they are.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter wants mipmaps, and a texture without a full set would sample
    // as black. The point filters are set on the tested texture itself and stay there after the
    // call.
    if (filters == Filters::Nearest)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    // A new vertex array has no attributes enabled, so the draw depends on gl_VertexID alone.
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Rows of four-byte pixels always meet GL's default pack alignment of 4, so width * height * 4
    // bytes hold the read with no padding.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteTextures(1, &target);
    glUseProgram(0);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // The calls above changed bindings and switches without the renderer's knowledge, so its
    // default states are set again before the test goes on.
    m_pRenderer->restoreDefaultStates();
    return pixels;
}
}
