/*
 * Supplies queue tests with ready-to-draw renderables and with a record of what one uniform holds
 * at each indexed draw. UniformAtDraw swaps the DrawElements entry of the GLES2 table for a
 * function that reads the uniform, stores it and passes the draw on. That entry is a plain
 * function pointer with no object behind it, so the name, the values and the saved table are
 * shared file-level state. The fixture owns the renderables and destroys them before the base
 * fixture is torn down.
 */
#include "TessSectionQueueTestSupport.h"

namespace ZEPH
{
namespace
{
std::string s_uniformName;
std::vector<std::vector<float>> s_uniformValues;
GLES2CallTable s_uniformRecorderDriver;

void GL_APIENTRY recordUniformAndDraw(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Room for a mat4, which glGetUniformfv writes whole. A vec2 leaves -1 in the last two of the
    // four floats kept.
    std::vector<float> values(16, -1.0f);
    const GLint location = glGetUniformLocation(static_cast<GLuint>(program), s_uniformName.c_str());
    if (location >= 0)
        glGetUniformfv(static_cast<GLuint>(program), location, values.data());
    values.resize(4);
    s_uniformValues.push_back(values);
    s_uniformRecorderDriver.DrawElements(mode, count, type, offset);
}
}

UniformAtDraw::UniformAtDraw(const char* name)
{
    s_uniformName = name;
    s_uniformValues.clear();
    // Saved before the entry is replaced. Recorders must not overlap: a second one would save the
    // recorder itself as the driver, and a draw would then recurse without end.
    s_uniformRecorderDriver = GLES2Dispatch::table();
    GLES2Dispatch::table().DrawElements = &recordUniformAndDraw;
}

UniformAtDraw::~UniformAtDraw() { GLES2Dispatch::table() = s_uniformRecorderDriver; }

const std::vector<std::vector<float>>& UniformAtDraw::values() const { return s_uniformValues; }

void TessSectionQueueTest::TearDown()
{
    for (auto& renderable : m_sections)
        renderable->destroy();
    for (auto& renderable : m_waters)
        renderable->destroy();
    m_sections.clear();
    m_waters.clear();
    GPUBuffer::flushDelayRelease();
    TessPassTest::TearDown();
}

TessRenderable& TessSectionQueueTest::section(std::uint32_t quads, Texture* texture, std::int32_t kind,
                                              const Vector3& origin, std::int32_t level)
{
    // The renderable lives on the heap, so the returned reference stays valid when later calls
    // grow the vector.
    auto& renderable = *m_sections.emplace_back(std::make_unique<TessRenderable>());
    renderable.setMaxQuads(quads);
    renderable.beginPolygon();
    const std::vector<std::uint8_t> bytes(quads * TessRenderable::QuadBytes, 0);
    renderable.addQuads(quads, bytes.data(), false);
    renderable.endPolygon();
    renderable.setIndexBuffer(quadIndices(quads, false));
    // The test owns the textures: the renderable's reference is never the last one, so the
    // texture manager never parks them.
    if (texture != nullptr)
        texture->addRef();
    renderable.setTexture(texture, kind);
    renderable.setOrigin(origin);
    renderable.setLevel(level);
    return renderable;
}

WaterRenderable& TessSectionQueueTest::water(std::uint32_t quads, std::int32_t kind, const Vector3& origin)
{
    auto& renderable = *m_waters.emplace_back(std::make_unique<WaterRenderable>());
    renderable.setMaxQuads(quads);
    renderable.beginPolygon();
    // The count is narrowed to 16 bits, so quads must stay within 65535.
    renderable.setCount(static_cast<std::uint16_t>(quads));
    renderable.endPolygonSplit();
    renderable.setDrawBuffer(1);
    renderable.setIndexBuffer(quadIndices(quads, false));
    renderable.setKind(kind);
    renderable.setOrigin(origin);
    return renderable;
}
}
