/*
 * Gives the tess pass tests a renderer fixture whose GL effects can be read back. A recorder puts
 * its own function into the dispatch table's DrawElements entry and passes each call on through a
 * saved copy of the table. The draws and that copy are file-level statics, so one recorder must
 * end before the next is made, and a new one empties the list. The fixture's helpers need the
 * renderer and programs that set-up provides, and hand out raw pointers to resources it owns until
 * tear-down.
 */
#include "TessPassTestSupport.h"

#include "engine/render/RenderStatistics.h"
#include "engine/scene/Camera.h"
#include "engine/stream/Buffer.h"
#include "platform/log/AsyncLogger.h"

#include <cstring>
#include <filesystem>

namespace ZEPH
{
namespace
{
std::vector<DrawStateRecorder::Draw> s_stateDraws;
GLES2CallTable s_stateRecorderDriver;

// GL reports the 2D binding of the active unit alone, so the unit is switched to and the earlier
// one put back; otherwise code that binds a texture after the draw would hit the wrong unit.
GLuint textureOnUnit(GLenum unit)
{
    GLint active = 0;
    GLint name = 0;
    s_stateRecorderDriver.GetIntegerv(GL_ACTIVE_TEXTURE, &active);
    s_stateRecorderDriver.ActiveTexture(unit);
    s_stateRecorderDriver.GetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    s_stateRecorderDriver.ActiveTexture(static_cast<GLenum>(active));
    return static_cast<GLuint>(name);
}

void GL_APIENTRY recordStateAndDraw(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    s_stateDraws.push_back({mode, count, glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, width,
                            textureOnUnit(GL_TEXTURE0), textureOnUnit(GL_TEXTURE1)});
    s_stateRecorderDriver.DrawElements(mode, count, type, offset);
}

// The files of a folder tree into one folder, as the shader includes open them by bare name.
void copyFlattened(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Files of one name from different subfolders share a target; overwriting lets the later copy
    // win instead of failing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from))
    {
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}
}

DrawStateRecorder::DrawStateRecorder()
{
    // Saved before the entry is replaced: in the other order the recorder would forward to itself
    // without end.
    s_stateRecorderDriver = GLES2Dispatch::table();
    s_stateDraws.clear();
    GLES2Dispatch::table().DrawElements = &recordStateAndDraw;
}

// Puts back the whole table, so a change made to another entry during the recorder's life is
// undone too.
DrawStateRecorder::~DrawStateRecorder() { GLES2Dispatch::table() = s_stateRecorderDriver; }

const std::vector<DrawStateRecorder::Draw>& DrawStateRecorder::draws() const { return s_stateDraws; }

void TessPassTest::SetUp()
{
    GLES2ShaderTest::SetUp();
    if (m_pRenderer == nullptr)
        return;
    const std::filesystem::path game = std::filesystem::path(m_tree.path()) / "game";
    copyFlattened(PELORIN_ENGINE_SHADERS, game);
    // Copied second, so that a test shader replaces an engine one of the same file name.
    copyFlattened(PELORIN_TESSPASS_TEST_SHADERS, game);
    ASSERT_TRUE(programs().loadFromFile(gamePath("ShaderDefine.json"), false));
    makeProgram("TessTestTextured", "TessTestTextured.vs", "TessTestTextured.ps");
    makeProgram("TessTestTwoTextures", "TessTestTwoTextures.vs", "TessTestTwoTextures.ps");

    Camera& camera = *m_camera;
    camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
    camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
    camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
    camera.setFov(1.2f);
    camera.setFov2(0.6f);
    camera.setNearClip(0.1f);
    camera.setFarClip(100.0f);
    camera.setWidth(Width);
    camera.setHeight(Height);
    // Set, not derived: the camera took its ratio from the viewport there was, if any, when made.
    camera.setAspectRatio(float(Width) / float(Height));
    camera.update();
    m_frame = TessFrameValues();
    m_frame.ambient = Color(1.0f, 1.0f, 1.0f, 1.0f);
    RenderStatistics::get() = RenderStatistics();
    // Flushed before the count is taken, or messages still queued from the set-up would later pass
    // for problems of the case.
    Platform::AsyncLogger::flush();
    m_nLoggedAtStart = m_logged.size();
}

void TessPassTest::TearDown()
{
    m_textures.clear();
    m_buffers.clear();
    GLES2ShaderTest::TearDown();
}

GPUBuffer* TessPassTest::vertexBuffer(const std::vector<std::uint8_t>& bytes)
{
    Buffer data(static_cast<std::uint32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(data.getData(), bytes.data(), bytes.size());
    m_buffers.emplace_back(m_pRenderer->createBuffer(GPUBuffer::Vertex, 4, data));
    return m_buffers.back().get();
}

// Quad q uses vertices 4q to 4q + 3: two quads as triangles give 0 1 2 0 2 3 4 5 6 4 6 7. The
// 16-bit indices reach 65535, so 16384 quads are the limit.
GPUBuffer* TessPassTest::quadIndices(std::uint32_t quads, bool lines)
{
    static constexpr std::uint16_t triangles[] = {0, 1, 2, 0, 2, 3};
    static constexpr std::uint16_t edges[] = {0, 1, 1, 2, 2, 3, 3, 0};
    std::vector<std::uint16_t> indices;
    for (std::uint32_t quad = 0; quad < quads; ++quad)
    {
        for (const std::uint16_t corner : lines ? std::vector<std::uint16_t>(std::begin(edges), std::end(edges))
                                                : std::vector<std::uint16_t>(std::begin(triangles), std::end(triangles)))
            indices.push_back(static_cast<std::uint16_t>(4 * quad + corner));
    }
    Buffer data(static_cast<std::uint32_t>(indices.size() * 2));
    if (!indices.empty())
        std::memcpy(data.getData(), indices.data(), indices.size() * 2);
    m_buffers.emplace_back(m_pRenderer->createBuffer(GPUBuffer::Index, 4, data));
    return m_buffers.back().get();
}

Texture* TessPassTest::texture(const std::vector<std::uint32_t>& rgba)
{
    const std::uint32_t side = rgba.size() == 4 ? 2 : 1;
    Buffer data(side * side * 4);
    // The device takes the bytes of an RGBA8 texture blue first, as the image decoder gives them.
    constexpr int shifts[4] = {8, 16, 24, 0};
    // 0xFF0000FF, opaque red, is stored as the bytes 00 00 FF FF.
    for (std::size_t i = 0; i < side * side; ++i)
    {
        for (std::size_t c = 0; c < 4; ++c)
            data.getData()[i * 4 + c] = static_cast<std::uint8_t>(rgba[i] >> shifts[c]);
    }
    m_textures.emplace_back(m_pRenderer->createTexture2D(PF_RGBA8_UNORM, 6, side, side, 1, data));
    return m_textures.back().get();
}

std::vector<std::string> TessPassTest::loggedProblems()
{
    Platform::AsyncLogger::flush();
    std::vector<std::string> texts;
    for (std::size_t i = m_nLoggedAtStart; i < m_logged.size(); ++i)
    {
        const Platform::LogMessage& message = m_logged[i];
        if (message.level.value >= Platform::LogLevels::Warning.value)
            texts.push_back(message.text);
    }
    return texts;
}

std::vector<float> TessPassTest::uniformValue(ShaderProgram* shaderProgram, const char* name, std::size_t count)
{
    const GLuint handle = static_cast<GLES2ShaderProgram*>(shaderProgram)->getGLHandle();
    // Sixteen floats hold the largest float uniform, a 4 x 4 matrix, because GL writes the
    // uniform's full size whatever count was asked for. For a name the program lacks GL writes
    // nothing, and the filler value shows up in the comparison.
    std::vector<float> values(16, -12345.0f);
    glGetUniformfv(handle, glGetUniformLocation(handle, name), values.data());
    values.resize(count);
    return values;
}

VertexWriter& VertexWriter::floats(std::initializer_list<float> values)
{
    for (const float value : values)
    {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
    }
    return *this;
}

// Writes the highest byte first on any host: 0x11223344 becomes 11 22 33 44.
VertexWriter& VertexWriter::rgba(std::uint32_t colour)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<std::uint8_t>(colour >> shift));
    return *this;
}
}
