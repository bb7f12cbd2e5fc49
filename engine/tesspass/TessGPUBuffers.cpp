#include "engine/tesspass/TessGPUBuffers.h"

#include "engine/memory/EngineMemory.h"
#include "engine/memory/MallocBinned.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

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

// The quad arrays of section builds are blocks past the allocator's pools, which go back to the
// system when freed: every build's writes then fault their pages in one by one. A few freed
// arrays are kept for the next builds, cleared when taken (clearing in cache costs less).
class LargeArrayPool
{
public:
    static constexpr std::uint64_t MinBytes = 64 * 1024;
    static constexpr std::size_t MaxArrays = 16;

    // Never destroyed, as the allocator: renderables may free their arrays at exit.
    static LargeArrayPool& instance()
    {
        static LargeArrayPool* const s_pool = new LargeArrayPool();
        return *s_pool;
    }

    // A kept array of at least size bytes and not much more, zeroed; null when none is.
    std::uint8_t* take(std::uint64_t size)
    {
        std::uint8_t* bytes = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (Kept& kept : m_kept)
                if (kept.size >= size && kept.size - size <= size / 8)
                {
                    bytes = kept.bytes;
                    kept = m_kept.back();
                    m_kept.pop_back();
                    break;
                }
        }
        if (bytes != nullptr)
            std::memset(bytes, 0, size);
        return bytes;
    }
    // False when the array is small enough for the allocator's own pools or the pool is full.
    bool keep(std::uint8_t* bytes)
    {
        MallocBinned* allocator = createGlobalMalloc();
        std::uint64_t size = 0;
        if (allocator == nullptr || !allocator->BlockSizeOf(bytes, size) || size < MinBytes)
            return false;
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_kept.size() == MaxArrays)
            return false;
        m_kept.push_back({bytes, size});
        return true;
    }

private:
    struct Kept
    {
        std::uint8_t* bytes;
        std::uint64_t size;
    };
    std::mutex m_lock;
    std::vector<Kept> m_kept;
};
}

GPUBuffer* makeVertexBuffer(const void* bytes, std::uint32_t size)
{
    return makeBuffer(GPUBuffer::Vertex, bytes, size);
}

GPUBuffer* makeIndexBuffer(const void* bytes, std::uint32_t size)
{
    return makeBuffer(GPUBuffer::Index, bytes, size);
}

GPUBuffer* remakeVertexBuffer(GPUBuffer*& kept, const void* bytes, std::uint32_t size)
{
    if (kept != nullptr && !kept->isInRenderQueue() && Renderer::current() != nullptr && bytes != nullptr && size != 0)
    {
        Buffer wrapped;
        wrapped.wrap(size, const_cast<void*>(bytes));
        // Offset 0 re-specifies the store: a draw still reading the old bytes keeps them.
        if (kept->updateData(0, wrapped))
            return std::exchange(kept, nullptr);
    }
    release(kept);
    return makeVertexBuffer(bytes, size);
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
    if (size >= LargeArrayPool::MinBytes)
        if (std::uint8_t* kept = LargeArrayPool::instance().take(size))
            return kept;
    return static_cast<std::uint8_t*>(engineMallocZeroed(size));
}

void freeBytes(std::uint8_t*& bytes)
{
    if (bytes != nullptr && !LargeArrayPool::instance().keep(bytes))
        engineFree(bytes);
    bytes = nullptr;
}
}
