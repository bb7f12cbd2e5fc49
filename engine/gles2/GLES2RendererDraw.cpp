// The draw path of the GL renderer: the draw operations of the renderer interface, the two draw
// routines every GL draw goes through, the index-range check with its one-time reports, the
// frame statistics and the render experiments.
#include "engine/debug/CPUTimer.h"
#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2StateCache.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/render/RenderStatistics.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/util/StringUtil.h"

#include <chrono>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
// Also the length of the shared index buffer of the small-VBO experiment, so drawElements must
// leave a draw with more indices than this on its own buffer.
constexpr std::uint32_t kSmallIndexCount = 40960;
constexpr std::uint32_t kMinimumGeometryStep = 60;
// Used in two ways: drawElements keeps this many indices for each full kMinimumGeometryStep, while
// drawArrays takes it as the fixed vertex count of the whole draw.
constexpr GLsizei kMinimumGeometryCount = 6;
constexpr std::int32_t kSmallTextureUnits = 4;
// Names the draw reports write for what does not exist yet.
constexpr const char* kNoName = "N/A";

// Which one-time reports are still due, shared by all renderers. render() clears a flag before it
// reports, so an input that is bad in every frame is reported once, until setBadDrawReportsArmed
// sets the flag again.
GLES2Renderer::BadDrawReportsArmed s_badDrawReportsArmed;

// Returned by value, so a report can pass c_str() of the result straight to Format: the temporary
// lives until that full expression ends.
String currentProgramName()
{
    const ShaderProgram* program = ShaderProgram::getCurrent();
    return program != nullptr ? program->getName() : String(kNoName);
}

// The material last made active, which the draw errors name.
String currentMaterialName()
{
    const Material* material = Material::getCurrent();
    return material != nullptr ? material->getName() : String(kNoName);
}

// Counts one draw call, whatever the instance count: callers pass the figures of a single
// instance. The experiments do not show here either, as the callers count the draw even when a
// switch suppressed or shortened it.
void countDraw(std::uint32_t vertices, std::uint32_t triangles)
{
    RenderStatistics& statistics = RenderStatistics::get();
    if (!statistics.enabled)
        return;
    ++statistics.drawCalls;
    statistics.vertexNum += vertices;
    statistics.triangleNum += triangles;
}

std::uint32_t bufferSizeOf(const GPUBuffer* buffer) { return buffer != nullptr ? buffer->getSize() : 0; }

// What a draw of the input reads once it is bound: the mode, the index buffer (the line list's
// for line draws) and the vertex count (given, or the buffer's size over the stride).
struct BoundDrawSource
{
    GLenum mode;
    GPUBuffer* indices;
    std::uint32_t vertexCount;
};

// Binds the input for the current shader program and settles what to draw. The vertex buffer must
// not be null, so both callers test it first, and each must call unbind() on the input when done.
BoundDrawSource bindDrawSource(RenderInput* input, bool lines)
{
    input->referenceShaderProgram = ShaderProgram::getCurrent();
    input->bind(lines);
    BoundDrawSource source{GLES2Renderer::glModeOf(input->topology), input->indexBuffer, input->vertexCount};
    // The line index buffer replaces the normal one even when it is null; the callers then take
    // their non-indexed path, still with GL_LINES.
    if (lines)
    {
        source.mode = GL_LINES;
        source.indices = input->lineIndexBuffer;
    }
    // Without a given count the whole buffer is used: 1200 bytes at a stride of 24 make 50
    // vertices. A stride of 0 would divide by zero, so the count stays 0, which render() refuses
    // for an indexed draw.
    if (source.vertexCount == 0 && input->vertexStride != 0)
        source.vertexCount = input->vertexBuffer->getSize() / input->vertexStride;
    return source;
}
}

// A topology without a case of its own, unknown values included, is drawn as a triangle list.
GLenum GLES2Renderer::glModeOf(std::uint32_t topology)
{
    switch (topology)
    {
    case RenderInput::PointList:
        return GL_POINTS;
    case RenderInput::LineList:
        return GL_LINES;
    case RenderInput::LineStrip:
        return GL_LINE_STRIP;
    case RenderInput::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case RenderInput::TriangleFan:
        return GL_TRIANGLE_FAN;
    case RenderInput::LineLoop:
        return GL_LINE_LOOP;
    default:
        return GL_TRIANGLES;
    }
}

GLES2Renderer::BadDrawReportsArmed GLES2Renderer::getBadDrawReportsArmed()
{
    return s_badDrawReportsArmed;
}

// Replaces both flags at once. To change just one, start from the copy that getBadDrawReportsArmed
// returns.
void GLES2Renderer::setBadDrawReportsArmed(const BadDrawReportsArmed& armed)
{
    s_badDrawReportsArmed = armed;
}

void GLES2Renderer::reportBadDraw(const char* text)
{
    const Root* root = Root::Instance();
    const String logPath = root != nullptr ? root->getLogPath() : String();
    // The text goes in as an argument, not as the format, because material and shader names may
    // contain a percent sign.
    reportErrorWithFile(logPath.c_str(), "%s", text);
    ZEPH_LOG_ERROR("%s", text);
    if (s_nDrawReportPauseMilliseconds != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(s_nDrawReportPauseMilliseconds));
}

// Runs before each draw made by drawArrays and drawElements and only switches things on. Nothing
// here restores the viewport, blending, depth test or textures after the draw.
void GLES2Renderer::setUpDrawExperiments()
{
    const RenderExperimentSwitch& experiments = *RenderExperimentSwitch::Instance();
    if (experiments.isUseSmallViewport())
        GL::Viewport(0, 0, 2, 2);
    if (experiments.isUseSmallTexture())
    {
        // Fetched before the loop because the first call creates the texture and binds it on
        // whichever unit is active then.
        const GLuint cube = tinyCubeMap();
        for (std::int32_t unit = 0; unit < kSmallTextureUnits; ++unit)
        {
            GL::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            GL::BindTexture(GL_TEXTURE_CUBE_MAP, cube);
        }
    }
    if (experiments.isColorBlendDisabled())
        GL::Disable(GL_BLEND);
    if (experiments.isZTestDisabled())
        GL::Disable(GL_DEPTH_TEST);
    if (experiments.isZWriteDisabled())
    {
        // The depth mask is set through the state cache, unlike the other switches, which call GL
        // directly. With no cache the switch has no effect.
        if (GLES2StateCache* cache = GLES2StateCache::Instance())
            cache->setDepthMask(false);
    }
}

// 0, 1, 2 repeated: every triangle of a small-VBO draw reads the first three vertices. Made in
// this renderer's context and deleted with it: a later renderer's context does not know the name.
GLuint GLES2Renderer::smallIndexBuffer()
{
    // Later calls return the name without binding it, so the caller has to bind the buffer itself.
    if (m_nSmallIndexBuffer != 0)
        return m_nSmallIndexBuffer;
    std::vector<GLushort> indices(kSmallIndexCount);
    for (std::uint32_t i = 0; i < kSmallIndexCount; ++i)
        indices[i] = static_cast<GLushort>(i % 3);
    GL::GenBuffers(1, &m_nSmallIndexBuffer);
    GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nSmallIndexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                   indices.data(), GL_STATIC_DRAW);
    return m_nSmallIndexBuffer;
}

// Six 2 x 2 luminance faces, for measuring what texture bandwidth costs; this renderer's, as above.
GLuint GLES2Renderer::tinyCubeMap()
{
    if (m_nTinyCubeMap != 0)
        return m_nTinyCubeMap;
    static const GLubyte face[4] = {0x00, 0xFF, 0xFF, 0x00};
    GL::GenTextures(1, &m_nTinyCubeMap);
    GL::BindTexture(GL_TEXTURE_CUBE_MAP, m_nTinyCubeMap);
    // Each row is 2 bytes. At GL's default alignment of 4 the second row would be read from byte
    // 4, past the end of the 4-byte face. The setting stays at 1 afterwards.
    GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLenum side = 0; side < 6; ++side)
        GL::TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + side, 0, GL_LUMINANCE, 2, 2, 0, GL_LUMINANCE,
                       GL_UNSIGNED_BYTE, face);
    return m_nTinyCubeMap;
}

// Needs the context the objects were made in to be current. Both names end at 0, so a second call
// does nothing and the next use makes new objects.
void GLES2Renderer::deleteExperimentObjects()
{
    if (m_nSmallIndexBuffer != 0)
        GL::DeleteBuffers(1, &m_nSmallIndexBuffer);
    if (m_nTinyCubeMap != 0)
    {
        // GL may hand a deleted name to the next texture it creates, so the renderer is told to
        // drop this one first.
        forgetDeletedTexture(m_nTinyCubeMap);
        GL::DeleteTextures(1, &m_nTinyCubeMap);
    }
    m_nSmallIndexBuffer = m_nTinyCubeMap = 0;
}

void GLES2Renderer::drawArrays(GLenum mode, GLint first, GLsizei count)
{
    const RenderExperimentSwitch& experiments = *RenderExperimentSwitch::Instance();
    if (experiments.isDrawCallDisabled())
        return;
    setUpDrawExperiments();
    GL::DrawArrays(mode, first, experiments.isMinimumGeometry() ? kMinimumGeometryCount : count);
}

// Draws from the index buffer bound at the time, with offset in bytes. The input serves only to
// find out about instancing and may be null, which means a plain draw.
void GLES2Renderer::drawElements(GLenum mode, GLsizei count, GLenum type, const void* offset, RenderInput* input)
{
    const RenderExperimentSwitch& experiments = *RenderExperimentSwitch::Instance();
    if (experiments.isDrawCallDisabled())
        return;
    setUpDrawExperiments();
    // Restricted to triangle lists, since the repeated 0, 1, 2 pattern is laid out in separate
    // groups of three.
    if (experiments.isUseSmallVBO() && mode == GL_TRIANGLES && count >= 0 &&
        static_cast<std::uint32_t>(count) <= kSmallIndexCount)
    {
        GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, smallIndexBuffer());
        // The offset given belongs to the input's own index buffer; the shared one is read from
        // its start.
        offset = nullptr;
    }
    // Instancing needs both the flag and a count: an input flagged for it with an instance count
    // of 0 is drawn once, as a plain draw.
    if (input != nullptr && input->instancing && input->instanceCount != 0)
    {
        if (CPUTimer::IsActive())
            CPUTimer::Begin("glDrawElementsInstanced");
        // The per-instance attributes are bound just for this draw and released right after it.
        // The early return also means the minimum-geometry switch does not shorten instanced
        // draws.
        input->bindInstanceElements();
        GL::DrawElementsInstanced(mode, count, type, offset, static_cast<GLsizei>(input->instanceCount));
        input->unbindInstanceElements();
        CPUTimer::End();
        return;
    }
    if (CPUTimer::IsActive())
        CPUTimer::Begin("glDrawElements");
    // 3000 indices become 3000 / 60 * 6 = 300, and 119 become 6. Results are multiples of 6, so a
    // triangle list keeps whole triangles. Draws of 60 or fewer are left alone.
    if (experiments.isMinimumGeometry() && count > static_cast<GLsizei>(kMinimumGeometryStep))
        count = (count / static_cast<GLsizei>(kMinimumGeometryStep)) * kMinimumGeometryCount;
    GL::DrawElements(mode, count, type, offset);
    CPUTimer::End();
}

// Checks the input, binds it, draws and unbinds. With draw false the input is still bound and
// unbound, but nothing is drawn or counted.
void GLES2Renderer::render(RenderInput* input, bool draw, bool lines)
{
    if (input == nullptr)
        return;
    // Has to come before bindDrawSource, which may read the size of the vertex buffer.
    if (input->vertexBuffer == nullptr)
    {
        if (s_badDrawReportsArmed.vertexNull)
        {
            s_badDrawReportsArmed.vertexNull = false;
            const String text = StringUtil::Format("[VertexNull]queue:%s,mat:%s,shader:%s", RenderQueue::currentName(),
                                                   currentMaterialName().c_str(), currentProgramName().c_str());
            reportBadDraw(text.c_str());
        }
        return;
    }
    const auto [mode, indices, vertexCount] = bindDrawSource(input, lines);
    const std::uint32_t vertexBytes = input->vertexBuffer->getSize();
    if (indices != nullptr)
    {
        const std::uint32_t indexBytes = indices->getSize();
        // 32-bit indices only where an input asks for them (copies of more than 65,536 vertices).
        const std::uint32_t indexSize = input->indexStride == 4 ? 4 : 2;
        const GLenum indexType = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // A count of 0 stands for all the buffer holds: 1200 bytes of 16-bit indices give 600.
        const std::uint32_t indexCount = input->indexCount != 0 ? input->indexCount : indexBytes / indexSize;
        // Worked out in 64 bits, since a large firstIndex times 4 would wrap in 32 bits and could
        // slip past the range check below.
        const std::uint64_t byteOffset = std::uint64_t(input->firstIndex) * indexSize;
        if (draw)
        {
            // The last byte read must lie within the index buffer. With 16-bit indices, firstIndex
            // 300 and indexCount 600, the draw ends at byte 600 + 1200 = 1800, so a buffer of 1500
            // bytes refuses it. A refused draw is skipped each time, though reported once.
            if (indexCount == 0 || vertexCount == 0 || byteOffset + std::uint64_t(indexCount) * indexSize > indexBytes)
            {
                if (s_badDrawReportsArmed.drawCallError)
                {
                    s_badDrawReportsArmed.drawCallError = false;
                    const String text = StringUtil::Format(
                        "[DrawCallError]queue:%s,mat:%s,shader:%s,idxCount:%u,idxOffset:%lld,idxSize:%u,vertSize:%u,"
                        "vertCount:%u,vertStride:%u",
                        RenderQueue::currentName(), currentMaterialName().c_str(), currentProgramName().c_str(),
                        indexCount, static_cast<long long>(byteOffset), indexBytes, vertexBytes, vertexCount,
                        input->vertexStride);
                    reportBadDraw(text.c_str());
                }
            }
            else
            {
                drawElements(mode, static_cast<GLsizei>(indexCount), indexType,
                             reinterpret_cast<const void*>(static_cast<std::uintptr_t>(byteOffset)), input);
                // The discounts apply only to counts the input states itself, not to those derived
                // from buffer sizes.
                const std::uint32_t vertices =
                    input->vertexCount != 0 ? vertexCount - input->statisticsVertexDiscount : vertexCount;
                // The index discount is taken off the triangles, not the indices: 600 indices with
                // a discount of 20 count as 180 triangles.
                const std::uint32_t triangles =
                    input->indexCount != 0 ? indexCount / 3 - input->statisticsIndexDiscount : indexCount / 3;
                countDraw(vertices, triangles);
            }
        }
    }
    else if (draw)
    {
        if (input->instancing && input->instanceCount != 0)
        {
            input->bindInstanceElements();
            GL::DrawArraysInstanced(mode, static_cast<GLint>(input->firstVertex), static_cast<GLsizei>(vertexCount),
                                    static_cast<GLsizei>(input->instanceCount));
            input->unbindInstanceElements();
        }
        else
        {
            drawArrays(mode, static_cast<GLint>(input->firstVertex), static_cast<GLsizei>(vertexCount));
        }
        countDraw(vertexCount, vertexCount / 3);
    }
    // Reached after a refused draw too, so each bind in this method is matched by an unbind.
    input->unbind();
}

// Draws a part of the input's indices chosen by the caller, always read as 16-bit. The offset is
// in bytes and is not compared with the buffer size as render() does, so the caller must keep
// offset and count inside the buffer.
void GLES2Renderer::renderIndexed(RenderInput* input, std::uint32_t count, std::uint64_t offset, bool draw,
                                  bool lines)
{
    if (input == nullptr)
        return;
    if (input->vertexBuffer == nullptr)
    {
        ZEPH_LOG_ERROR(" getVertexBuffer is null !!!");
        return;
    }
    const auto [mode, indices, vertexCount] = bindDrawSource(input, lines);
    if (indices != nullptr)
    {
        // The caller's count is used only if the input states an index count itself. Otherwise it
        // is ignored and the buffer size decides, 1200 bytes giving 600 indices.
        const std::uint32_t indexCount = input->indexCount != 0 ? count : bufferSizeOf(indices) / 2;
        if (draw)
        {
            drawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)), input);
            countDraw(vertexCount, indexCount / 3);
        }
    }
    else if (draw)
    {
        drawArrays(mode, static_cast<GLint>(input->firstVertex), static_cast<GLsizei>(vertexCount));
        countDraw(vertexCount, vertexCount / 3);
    }
    input->unbind();
}

// Neither binds nor unbinds the input: the caller must have the vertex attributes and the program
// in place. No index buffer may be bound either, or GL takes the pointer for an offset into that
// buffer.
void GLES2Renderer::renderClientIndices(RenderInput* input, const void* indices, std::uint32_t count)
{
    if (input == nullptr)
        return;
    drawElements(glModeOf(input->topology), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices, input);
    // The number of vertices is not known here, so only the draw call and its triangles are
    // counted.
    countDraw(0, count / 3);
}
}
