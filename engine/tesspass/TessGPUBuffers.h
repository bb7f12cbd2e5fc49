#pragma once

#include <cstdint>

namespace ZEPH
{
class GPUBuffer;

// The dynamic buffers of the tess renderables: made from CPU bytes that the buffer does not own,
// released through the after-frame list (a draw of this frame may still read them).
namespace TessGPUBuffers
{
// Usage of buffers the owners rebuild.
constexpr std::uint32_t DynamicUsage = 6;

// Null without a renderer or bytes.
GPUBuffer* makeVertexBuffer(const void* bytes, std::uint32_t size);
GPUBuffer* makeIndexBuffer(const void* bytes, std::uint32_t size);
// The vertex buffer of the bytes, kept re-specified with them when it is there and no queue
// holds it (a driver keeps the store of a same-sized buffer, where a new buffer allocates and
// clears one), else a new one with kept released. kept is null after; null without bytes.
GPUBuffer* remakeVertexBuffer(GPUBuffer*& kept, const void* bytes, std::uint32_t size);
// Rewrites from offset 0; false when the buffer is missing or the bytes do not fit.
bool rewrite(GPUBuffer* buffer, const void* bytes, std::uint32_t size);
void release(GPUBuffer*& buffer);

// Zero-filled bytes from the engine allocator; null for size 0. Large arrays freed here are
// kept for a few later requests of about their size.
std::uint8_t* allocateZeroed(std::uint64_t size);
void freeBytes(std::uint8_t*& bytes);
}
}
