/*
 * Creates, fills, grows and deletes GL buffer objects while keeping the global byte and upload
 * counters in step. The type chooses a bind target once; uploads bind the buffer there, write and
 * bind 0 again. updateData may replace the store or, when it grows on GLES 3, the GL name itself,
 * so a handle read earlier has to be read again afterwards. Bounds checks and statistics both rest
 * on m_nSize, which updateData brings up to date after changing the store.
 */
#include "engine/gles2/GLES2GPUBuffer.h"

#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2ObjectLabel.h"
#include "engine/log/Log.h"
#include "engine/render/RenderStatistics.h"
#include "engine/stream/Buffer.h"

#include <cstdint>

namespace ZEPH
{
// Runs in the constructors' initialiser lists, so an unknown type throws before any GL name
// exists. bySize sends a uniform buffer to the throw as well.
GLenum GLES2GPUBuffer::targetOf(std::uint32_t type, bool bySize)
{
    switch (type)
    {
    case Vertex:
        return GL_ARRAY_BUFFER;
    case Index:
        return GL_ELEMENT_ARRAY_BUFFER;
    case Uniform:
        if (!bySize)
            return GL_UNIFORM_BUFFER;
        break;
    }
    __ZephThrowException("Unknown GPUBufferType.", __FILE__, __LINE__);
}

GLES2GPUBuffer::GLES2GPUBuffer(std::uint32_t type, std::uint32_t usage, const Buffer& data)
    : GPUBuffer(type, usage, data.getSize()), m_target(targetOf(type, false))
{
    GL::GenBuffers(1, &m_name);
    GL::BindBuffer(m_target, m_name);
    if (data.getSize() != 0)
        GL::BufferData(m_target, data.getSize(), data.getData(), glUsage());
    GL::BindBuffer(m_target, 0);
    RenderStatistics::get().addGpuBufferBytes(data.getSize());
}

GLES2GPUBuffer::GLES2GPUBuffer(std::uint32_t type, std::uint32_t usage, std::uint32_t size)
    : GPUBuffer(type, usage, size), m_target(targetOf(type, true))
{
    GL::GenBuffers(1, &m_name);
    GL::BindBuffer(m_target, m_name);
    if (size != 0)
        GL::BufferData(m_target, size, nullptr, glUsage());
    GL::BindBuffer(m_target, 0);
    RenderStatistics::get().addGpuBufferBytes(size);
}

GLES2GPUBuffer::~GLES2GPUBuffer()
{
    GL::DeleteBuffers(1, &m_name);
    RenderStatistics::get().subtractGpuBufferBytes(m_nSize);
}

// m_nSize must still be the old size here, since it sets the length of the copy; updateData
// changes it afterwards.
void GLES2GPUBuffer::growKeepingContents(std::uint32_t newSize)
{
    if (GLES2Dispatch::getContextMajorVersion() < 3)
    {
        // GLES 2 cannot read a buffer back: the grown store starts empty before the new bytes.
        ZEPH_LOG_WARNING("GLES2GPUBuffer::updateData: growing to %u bytes loses the old contents on GLES 2", newSize);
        GL::BindBuffer(m_target, m_name);
        GL::BufferData(m_target, newSize, nullptr, glUsage());
        GL::BindBuffer(m_target, 0);
        return;
    }
    // The old bytes move through a copy buffer on the device: nothing comes back to the CPU.
    GLuint scratch = 0;
    GL::GenBuffers(1, &scratch);
    // The copy targets leave the array and element array bindings alone.
    GL::BindBuffer(GL_COPY_WRITE_BUFFER, scratch);
    GL::BufferData(GL_COPY_WRITE_BUFFER, newSize, nullptr, glUsage());
    GL::BindBuffer(GL_COPY_READ_BUFFER, m_name);
    if (m_nSize != 0)
        GL::CopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, m_nSize);
    GL::BindBuffer(GL_COPY_READ_BUFFER, 0);
    GL::BindBuffer(GL_COPY_WRITE_BUFFER, 0);
    GL::DeleteBuffers(1, &m_name);
    m_name = scratch;
}

bool GLES2GPUBuffer::updateData(std::uint32_t offset, const Buffer& data)
{
    const std::uint32_t n = data.getSize();
    RenderStatistics& statistics = RenderStatistics::get();
    const std::uint64_t end = std::uint64_t(offset) + n;
    if (offset != 0 && end > m_nSize)
    {
        growKeepingContents(static_cast<std::uint32_t>(end));
        // A 100-byte store given 40 bytes at offset 80 grows to 120: the counter drops by 100 and
        // gains 120.
        statistics.subtractGpuBufferBytes(m_nSize);
        statistics.addGpuBufferBytes(end);
        m_nSize = static_cast<std::uint32_t>(end);
    }
    GL::BindBuffer(m_target, m_name);
    if (offset != 0)
        GL::BufferSubData(m_target, offset, n, data.getData());
    else
    {
        // Re-specifying lets the driver orphan a store that a draw may still read.
        GL::BufferData(m_target, n, data.getData(), glUsage());
        // The old size leaves the counter before m_nSize takes the new one. The store may also
        // shrink here, as from 100 to 40 bytes.
        statistics.subtractGpuBufferBytes(m_nSize);
        statistics.addGpuBufferBytes(n);
        m_nSize = n;
    }
    GL::BindBuffer(m_target, 0);
    statistics.countUpload();
    return true;
}

bool GLES2GPUBuffer::updateSubData(std::uint32_t offset, std::uint32_t size, const void* bytes)
{
    // The 64-bit sum keeps a large offset from wrapping: 0xFFFFFFF0 plus 0x20 would be 0x10 in 32
    // bits and pass. A range that ends exactly at the end of the store is accepted.
    if (std::uint64_t(offset) + size > m_nSize)
    {
        ZEPH_LOG_ERROR("GLES2GPUBuffer::updateSubData: %u bytes at %u run past the buffer's %u bytes", size, offset,
                       m_nSize);
        return false;
    }
    GL::BindBuffer(m_target, m_name);
    GL::BufferSubData(m_target, offset, size, bytes);
    GL::BindBuffer(m_target, 0);
    RenderStatistics::get().countUpload();
    return true;
}

bool GLES2GPUBuffer::updateSubData(std::uint32_t offset, const Buffer& data)
{
    return updateSubData(offset, data.getSize(), data.getData());
}

void GLES2GPUBuffer::setDebugLabel(const String& text) { GLES2ObjectLabel::set(GLES2ObjectLabel::BufferKind, m_name, text); }
}
