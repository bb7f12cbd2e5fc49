#include "engine/tesspass/TessGPUBuffers.h"

#include "engine/memory/EngineMemory.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"


namespace ZEPH::TessGPUBuffers
{
namespace
{
GPUBuffer* makeBuffer(std::uint32_t type, const void* bytes, std::uint32_t size)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || bytes == nullptr || size == 0)
        return nullptr;
    Buffer wrapped;
    wrapped.wrap(size, const_cast<void*>(bytes));
    return renderer->createBuffer(type, DynamicUsage, wrapped);
}
}

GPUBuffer* makeVertexBuffer(const void* bytes, std::uint32_t size)
{
    return makeBuffer(GPUBuffer::Vertex, bytes, size);
}

GPUBuffer* makeIndexBuffer(const void* bytes, std::uint32_t size)
{
    return makeBuffer(GPUBuffer::Index, bytes, size);
}

bool rewrite(GPUBuffer* buffer, const void* bytes, std::uint32_t size)
{
    if (buffer == nullptr || bytes == nullptr || size > buffer->getSize())
        return false;
    return buffer->updateSubData(0, size, bytes);
}

void release(GPUBuffer*& buffer)
{
    GPUBuffer::delayRelease(buffer, "TessRenderable");
    buffer = nullptr;
}

std::uint8_t* allocateZeroed(std::uint64_t size)
{
    if (size == 0)
        return nullptr;
    return static_cast<std::uint8_t*>(engineMallocZeroed(size));
}

void freeBytes(std::uint8_t*& bytes)
{
    if (bytes != nullptr)
        engineFree(bytes);
    bytes = nullptr;
}
}
