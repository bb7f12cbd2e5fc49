/*
 * Collects line strips in CPU arrays and copies them to GPU buffers as an indexed line list.
 * setMaxQuads fixes the capacity, beginPolygon makes the arrays and empties them, lockVertices
 * reserves room for one strip and writes its indices, and endPolygon uploads the result. The
 * arrays and buffers are kept for the next round until destroy releases them.
 */
#include "engine/tesspass/TessRenderables.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/memory/EngineMemory.h"

namespace ZEPH
{
void LineRenderable::setMaxQuads(std::uint32_t n)
{
    // The capacity is counted in vertices and must fit 16 bits: 65536 would be stored as 0.
    vertexCapacity = static_cast<std::uint16_t>(n);
    vertexCount = 0;
    segmentCount = 0;
}

void LineRenderable::beginPolygon()
{
    // Allocated on the first call only; later calls reuse the arrays and just reset the counts.
    if (vertices == nullptr)
    {
        vertices = TessGPUBuffers::allocateZeroed(std::uint64_t(vertexCapacity) * VertexStride);
        // One segment slot per vertex is enough, since a strip of n vertices has n - 1 segments.
        indices = reinterpret_cast<std::uint16_t*>(
            TessGPUBuffers::allocateZeroed(std::uint64_t(vertexCapacity) * SegmentBytes));
    }
    vertexCount = 0;
    segmentCount = 0;
}

bool LineRenderable::lockVertices(std::uint32_t n, std::uint8_t** out)
{
    // A refused request changes neither the counts nor *out. The sum is made in 32 bits, so it is
    // not cut to 16 bits before the comparison.
    if (vertices == nullptr || indices == nullptr || std::uint32_t(vertexCount) + n > vertexCapacity)
        return false;
    *out = vertices + std::size_t(vertexCount) * VertexStride;
    // Joins neighbours within this strip only. With 3 vertices and 2 segments stored, n = 3 writes
    // the pairs (3,4) and (4,5) at indices 4 to 7, and no segment links vertex 2 to 3. Writing i +
    // 1 < n keeps n = 0 from wrapping round.
    for (std::uint32_t i = 0; i + 1 < n; ++i)
    {
        indices[2 * (segmentCount + i)] = static_cast<std::uint16_t>(vertexCount + i);
        indices[2 * (segmentCount + i) + 1] = static_cast<std::uint16_t>(vertexCount + i + 1);
    }
    vertexCount = static_cast<std::uint16_t>(vertexCount + n);
    // An empty strip must not subtract a segment; a single vertex adds none.
    if (n != 0)
        segmentCount = static_cast<std::uint16_t>(segmentCount + n - 1);
    return true;
}

void LineRenderable::endPolygon()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::LineRenderable::endPolygon");
    if (vertexCount == 0)
        return;
    const std::uint32_t vertexBytes = std::uint32_t(vertexCount) * VertexStride;
    const std::uint32_t indexBytes = std::uint32_t(segmentCount) * SegmentBytes;
    if (buffersMade != 0)
    {
        TessGPUBuffers::rewrite(vertexBuffer, vertices, vertexBytes);
        TessGPUBuffers::rewrite(indexBuffer, indices, indexBytes);
        return;
    }
    // The buffers take the full capacity, so that later strips rewrite them in place.
    vertexBuffer = TessGPUBuffers::makeVertexBuffer(vertices, std::uint32_t(vertexCapacity) * VertexStride);
    indexBuffer = TessGPUBuffers::makeIndexBuffer(indices, std::uint32_t(vertexCapacity) * SegmentBytes);
    buffersMade = vertexBuffer != nullptr && indexBuffer != nullptr ? 1 : 0;
}

void LineRenderable::destroy()
{
    TessGPUBuffers::freeBytes(vertices);
    auto* indexBytes = reinterpret_cast<std::uint8_t*>(indices);
    TessGPUBuffers::freeBytes(indexBytes);
    // Cleared by hand because the bytes were freed through a separate pointer variable;
    // lockVertices tests indices for null.
    indices = nullptr;
    TessGPUBuffers::release(vertexBuffer);
    TessGPUBuffers::release(indexBuffer);
    buffersMade = 0;
    vertexCapacity = 0;
    vertexCount = 0;
    segmentCount = 0;
}
}
