/*
 * Provides the base for tests that draw: a fixture with a bound program, zeroed statistics and
 * helpers for buffers and inputs, and a recorder that captures draw calls. Tests build an input
 * from the helpers, pass it to the renderer and look at the recorder or at the picture.
 */
#pragma once

#include "GLES2ShaderTestSupport.h"

#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2RenderInput.h"
#include "engine/image/PixelFormat.h"
#include "engine/render/RenderStatistics.h"
#include "engine/stream/Buffer.h"

#include <cstring>
#include <vector>

namespace ZEPH
{
// Replaces the GL draw entry points with recorders (nothing is drawn) and remembers the index
// buffer bound at each draw.
class GLDrawRecorder
{
public:
    struct Draw
    {
        std::string call;
        GLenum mode;
        GLsizei count;
        // Bytes into the index buffer, the first vertex of an array draw, or the address of client
        // indices.
        std::uintptr_t offset;
        // 0 for draws that are not instanced.
        GLsizei instances;
        // 0 for array draws.
        GLuint indexBuffer;
    };

    GLDrawRecorder();
    ~GLDrawRecorder();
    // A copy would restore the dispatch table while the original still records.
    GLDrawRecorder(const GLDrawRecorder&) = delete;
    GLDrawRecorder& operator=(const GLDrawRecorder&) = delete;

    // Refers to the shared list, which the next recorder empties.
    const std::vector<Draw>& draws() const;
    void clear();
};

// Programs, buffers and render inputs for the draw tests.
class GLES2DrawTest : public GLES2ShaderTest
{
protected:
    void SetUp() override
    {
        GLES2ShaderTest::SetUp();
        // The base can leave the fixture without a renderer, and everything below needs one.
        if (m_pRenderer == nullptr)
            return;
        GLES2Renderer::s_nDrawReportPauseMilliseconds = 0;
        m_pSolid = makeProgram("Solid", "solid.vs", "solid.ps");
        ASSERT_NE(m_pSolid, nullptr);
        m_pSolid->bind();
        RenderStatistics::get() = RenderStatistics();
    }

    template <typename T>
    GPUBuffer* makeBuffer(std::uint32_t type, const std::vector<T>& values)
    {
        Buffer data(static_cast<std::uint32_t>(values.size() * sizeof(T)));
        if (!values.empty())
            std::memcpy(data.getData(), values.data(), values.size() * sizeof(T));
        GPUBuffer* buffer = m_pRenderer->createBuffer(type, 4, data);
        // The fixture owns the buffer; the returned pointer is valid until m_buffers is cleared.
        m_buffers.emplace_back(buffer);
        return buffer;
    }

    // Values repeat 0, 1, 2, so any count stays within three vertices.
    GPUBuffer* makeIndices(std::size_t count)
    {
        std::vector<std::uint16_t> indices(count);
        for (std::size_t i = 0; i < count; ++i)
            indices[i] = static_cast<std::uint16_t>(i % 3);
        return makeBuffer(GPUBuffer::Index, indices);
    }

    // Positions only (PF_RGB32_FLOAT).
    std::unique_ptr<RenderInput> makePositionInput()
    {
        return std::unique_ptr<RenderInput>(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}}, m_pSolid));
    }

    GLES2ShaderProgram* m_pSolid = nullptr;
    std::vector<std::unique_ptr<GPUBuffer>> m_buffers;
};
}
