/*
 * Builds the quad index buffer on the first get that finds a renderer, keeps it in a
 * function-local static that owns it, and hands out a plain pointer that is valid until release.
 */
#include "engine/rendercore/QuadIndexBuffer.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/QuadIndices.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
std::unique_ptr<GPUBuffer>& sharedQuadIndices()
{
    static std::unique_ptr<GPUBuffer> buffer;
    return buffer;
}
}

GPUBuffer* QuadIndexBuffer::get()
{
    std::unique_ptr<GPUBuffer>& buffer = sharedQuadIndices();
    if (buffer)
        return buffer.get();
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return nullptr;
    static constexpr std::uint16_t kTriangles[IndicesPerQuad] = {0, 1, 2, 0, 2, 3};
    // The last quad, 16383, uses vertices 65532 to 65535, the top of the 16-bit range; the list
    // takes 16384 * 6 * 2 = 196608 bytes.
    std::vector<std::uint16_t> indices = repeatQuadPattern(MaxQuads, kTriangles);
    Buffer bytes;
    bytes.wrap(static_cast<std::uint32_t>(indices.size() * sizeof(std::uint16_t)), indices.data());
    // Written once.
    buffer.reset(renderer->createIndexBuffer(4, bytes));
    return buffer.get();
}

void QuadIndexBuffer::release()
{
    sharedQuadIndices().reset();
}
}
