#include "engine/rendercore/QuadIndexBuffer.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <memory>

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
    Buffer bytes(MaxQuads * IndicesPerQuad * sizeof(std::uint16_t));
    auto* indices = reinterpret_cast<std::uint16_t*>(bytes.getData());
    for (std::uint32_t quad = 0; quad < MaxQuads; ++quad)
    {
        const auto first = static_cast<std::uint16_t>(quad * 4);
        const std::uint16_t corners[IndicesPerQuad] = {first, std::uint16_t(first + 1), std::uint16_t(first + 2),
                                                       first, std::uint16_t(first + 2), std::uint16_t(first + 3)};
        for (std::uint32_t i = 0; i < IndicesPerQuad; ++i)
            indices[quad * IndicesPerQuad + i] = corners[i];
    }
    // Written once.
    buffer.reset(renderer->createIndexBuffer(4, bytes));
    return buffer.get();
}

void QuadIndexBuffer::release()
{
    sharedQuadIndices().reset();
}
}
