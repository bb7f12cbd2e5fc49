#pragma once

#include "engine/render/GPUBuffer.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// A GL buffer object. Uploads use GL_STATIC_DRAW for usage 4 (low three bits), else
// GL_DYNAMIC_DRAW.
class GLES2GPUBuffer : public GPUBuffer
{
public:
    // Types 0, 1 and 2; anything else throws "Unknown GPUBufferType.".
    GLES2GPUBuffer(std::uint32_t type, std::uint32_t usage, const Buffer& data);
    // Types 0 and 1 only: a uniform buffer always starts from data.
    GLES2GPUBuffer(std::uint32_t type, std::uint32_t usage, std::uint32_t size);
    ~GLES2GPUBuffer() override;

    // A fitting non-zero offset writes in place; offset 0 re-creates the store with the data;
    // data that runs past the end grows the store to offset + n and keeps the bytes before it.
    bool updateData(std::uint32_t offset, const Buffer& data) override;
    // False (logged) for a range past the end of the store, which keeps its size.
    bool updateSubData(std::uint32_t offset, std::uint32_t size, const void* bytes) override;
    bool updateSubData(std::uint32_t offset, const Buffer& data) override;
    void setDebugLabel(const String& text) override;

    GLuint getGLHandle() const { return m_name; }
    GLenum getGLTarget() const { return m_target; }

private:
    static GLenum targetOf(std::uint32_t type, bool bySize);
    GLenum glUsage() const { return (m_nUsage & 7u) == 4u ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW; }
    void growKeepingContents(std::uint32_t newSize);

    GLenum m_target;
    GLuint m_name = 0;
};
}
