/*
 * Tracks the device buffers of one draw and keeps two CPU copies of its geometry, the originals
 * and a working set. setCpuData fills both; applyWorldMatrix, setVertexFloat and applyLightmapUV
 * then rewrite only the working vertices. The matrix and light-map steps read the originals, so
 * repeated calls don't accumulate. Batch fields go through batchSlot, which yields null for a kind
 * out of range. Of the raw buffer pointers, only the line index buffer is owned and deleted here.
 */
#include "engine/render/RenderInput.h"

#include "engine/image/PixelUtil.h"
#include "engine/render/BatchMemberHooks.h"
#include "engine/render/GPUBuffer.h"

#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
RenderInput::LightBakeLookup& renderInputLightBakeLookup()
{
    // One lookup shared by all inputs, built on first use and empty until setLightBakeLookup fills
    // it.
    static RenderInput::LightBakeLookup lookup;
    return lookup;
}

void copyCpuBytes(std::vector<std::uint8_t, SA<std::uint8_t>>& target, const void* source, std::size_t bytes)
{
    // A null source empties the target whatever size was asked for, in step with the strides and
    // counts that the callers set to 0.
    if (source == nullptr)
        bytes = 0;
    target.resize(bytes);
    if (bytes != 0)
        std::memcpy(target.data(), source, bytes);
}

void readVertexFloats(const std::uint8_t* vertex, std::uint32_t offset, float* out, int count)
{
    // Copied bytewise because a vertex may start at an address that isn't aligned for float.
    std::memcpy(out, vertex + offset, sizeof(float) * count);
}

void writeVertexFloats(std::uint8_t* vertex, std::uint32_t offset, const float* values, int count)
{
    std::memcpy(vertex + offset, values, sizeof(float) * count);
}
}

RenderInput::~RenderInput()
{
    // A batch member must not stay listed in the batch renderer's frame and resident lists.
    if (staticBatchId != -1 && BatchMemberHooks::removeFromBatch)
        BatchMemberHooks::removeFromBatch(this);
    delete lineIndexBuffer;
    // Unlinks the watch, which would otherwise keep pointing at a destroyed input.
    noteBufferWrite();
}

void RenderInput::setBuffers(GPUBuffer* vertices, std::uint32_t vStride, GPUBuffer* indices, std::uint32_t iStride,
                             float value)
{
    // A virtual call, so a derived class that overrides the shorter form is reached from here too.
    setBuffers(vertices, vStride, indices, iStride);
    bufferFloat = value;
}

void RenderInput::setBuffers(GPUBuffer* vertices, std::uint32_t vStride, GPUBuffer* indices, std::uint32_t iStride)
{
    setVertexBuffer(vertices, vStride);
    // A null index buffer leaves the earlier index pointer, stride and count in place;
    // clearBuffers is the way to drop them.
    if (indices == nullptr)
        return;
    setIndexBufferPointer(indices);
    indexStride = iStride;
    // Whole indices only: 101 bytes at a stride of 2 give 50. A zero stride gives 0 instead of a
    // division by zero.
    indexCount = iStride != 0 ? indices->getSize() / iStride : 0;
}

void RenderInput::setVertexBuffer(GPUBuffer* vertices, std::uint32_t vStride)
{
    setVertexBufferPointer(vertices);
    vertexStride = vStride;
    vertexCount = vertices != nullptr && vStride != 0 ? vertices->getSize() / vStride : 0;
}

void RenderInput::setLineIndexBuffer(GPUBuffer* buffer, std::uint32_t count)
{
    // Passing the buffer already held changes only the count; deleting it first would leave a
    // dangling pointer.
    if (buffer != lineIndexBuffer)
        delete lineIndexBuffer;
    lineIndexBuffer = buffer;
    lineIndexCount = count;
}

void RenderInput::clearBuffers()
{
    // The vertex and index buffers are forgotten, not deleted, while the line index buffer is
    // deleted below.
    setVertexBufferPointer(nullptr);
    setIndexBufferPointer(nullptr);
    vertexStride = vertexCount = indexStride = indexCount = 0;
    setLineIndexBuffer(nullptr, 0);
}

void RenderInput::setCpuData(const void* vertices, std::uint32_t vStride, std::uint32_t vCount, const void* indices,
                             std::uint32_t iStride, std::uint32_t iCount)
{
    setCpuVertices(vertices, vStride, vCount);
    copyCpuBytes(m_originalIndices, indices, std::size_t(iStride) * iCount);
    m_workingIndices = m_originalIndices;
    m_nCpuIndexStride = indices != nullptr ? iStride : 0;
    m_nCpuIndexCount = indices != nullptr ? iCount : 0;
}

void RenderInput::setCpuVertices(const void* vertices, std::uint32_t vStride, std::uint32_t vCount)
{
    copyCpuBytes(m_originalVertices, vertices, std::size_t(vStride) * vCount);
    m_workingVertices = m_originalVertices;
    m_nCpuVertexStride = vertices != nullptr ? vStride : 0;
    m_nCpuVertexCount = vertices != nullptr ? vCount : 0;
}

void RenderInput::freeCpuData()
{
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    Bytes().swap(m_originalVertices);
    Bytes().swap(m_workingVertices);
    Bytes().swap(m_originalIndices);
    Bytes().swap(m_workingIndices);
    m_nCpuVertexStride = m_nCpuVertexCount = m_nCpuIndexStride = m_nCpuIndexCount = 0;
}

void RenderInput::setBatchId(std::int32_t id, std::int32_t kind)
{
    // With kind -1 and no current batch kind set, there is no slot and the write is dropped.
    if (BatchSlot* slot = batchSlot(kind))
        slot->id = id;
}

std::uint32_t RenderInput::getBatchFirstVertex(std::int32_t kind) const
{
    const BatchSlot* slot = batchSlot(kind);
    return slot != nullptr ? slot->firstVertex : 0;
}

void RenderInput::setBatchFirstVertex(std::uint32_t first, std::int32_t kind)
{
    if (BatchSlot* slot = batchSlot(kind))
        slot->firstVertex = first;
}

std::uint32_t RenderInput::getBatchVertexCount(std::int32_t kind) const
{
    const BatchSlot* slot = batchSlot(kind);
    return slot != nullptr ? slot->vertexCount : 0;
}

void RenderInput::setBatchVertexCount(std::uint32_t count, std::int32_t kind)
{
    if (BatchSlot* slot = batchSlot(kind))
        slot->vertexCount = count;
}

std::uint32_t RenderInput::getBatchVertexOffset(std::int32_t kind) const
{
    const BatchSlot* slot = batchSlot(kind);
    return slot != nullptr ? slot->vertexOffset : 0;
}

std::uint32_t RenderInput::getBatchIndexOffset(std::int32_t kind) const
{
    const BatchSlot* slot = batchSlot(kind);
    return slot != nullptr ? slot->indexOffset : 0;
}

void RenderInput::setBatchPlacement(std::int32_t batchInput, std::uint32_t vertexOffset, std::uint32_t indexOffset,
                                    std::int32_t kind)
{
    if (BatchSlot* slot = batchSlot(kind))
    {
        slot->id = batchInput;
        slot->vertexOffset = vertexOffset;
        slot->indexOffset = indexOffset;
    }
}

void RenderInput::setBatchChanged(bool changed, std::int32_t kind)
{
    // Here -1 means every kind, whereas in the other setters it picks the current one.
    if (kind == -1)
    {
        for (BatchSlot& slot : m_batchSlots)
            slot.changed = changed;
        return;
    }
    if (kind >= 0 && kind < BatchKindCount)
        m_batchSlots[kind].changed = changed;
}

bool RenderInput::cpuVertexHolds(std::uint32_t offset, std::uint32_t bytes) const
{
    // With a stride of 20, the position fits (0 + 12) but the normal doesn't (12 + 12 = 24).
    return m_nCpuVertexCount != 0 && offset + bytes <= m_nCpuVertexStride;
}

bool RenderInput::applyWorldMatrix(const Matrix4& world)
{
    if (world == m_worldMatrix)
        return false;
    m_worldMatrix = world;
    // The matrix is remembered even without CPU vertices, so true means that the matrix changed,
    // not that vertices were written.
    if (!cpuVertexHolds(0, sizeof(float) * 3))
        return true;
    const bool hasNormal = cpuVertexHolds(NormalOffset, sizeof(float) * 3);
    for (std::uint32_t i = 0; i < m_nCpuVertexCount; ++i)
    {
        const std::uint8_t* original = m_originalVertices.data() + std::size_t(i) * m_nCpuVertexStride;
        std::uint8_t* working = m_workingVertices.data() + std::size_t(i) * m_nCpuVertexStride;
        float position[3];
        readVertexFloats(original, 0, position, 3);
        const Vector3 moved = world.transformAffine({position[0], position[1], position[2]});
        writeVertexFloats(working, 0, moved.ptr(), 3);
        if (!hasNormal)
            continue;
        float normal[3];
        readVertexFloats(original, NormalOffset, normal, 3);
        Vector3 turned = world.transformDirection({normal[0], normal[1], normal[2]});
        // A matrix may carry scale, so unit length is restored after the turn.
        turned.normalise();
        writeVertexFloats(working, NormalOffset, turned.ptr(), 3);
    }
    return true;
}

bool RenderInput::setVertexFloat(float value)
{
    if (value == m_fVertexFloat)
        return false;
    m_fVertexFloat = value;
    // As with the matrix, the value is kept and true returned even when the vertices have no room
    // for it.
    if (!cpuVertexHolds(VertexFloatOffset, sizeof(float)))
        return true;
    for (std::uint32_t i = 0; i < m_nCpuVertexCount; ++i)
        writeVertexFloats(m_workingVertices.data() + std::size_t(i) * m_nCpuVertexStride, VertexFloatOffset, &value, 1);
    return true;
}

bool RenderInput::applyLightmapUV(std::int32_t bakeId)
{
    // The flag is only read here: until its owner clears it, each call places the coordinates
    // again.
    if (!lightmapDirty)
        return false;
    const LightBakeLookup& lookup = renderInputLightBakeLookup();
    if (!lookup)
        return false;
    const LightmapPlacement placement = lookup(bakeId);
    if (!placement.hasTexture)
        return false;
    // Needs a stride of at least 32 + 12 = 44 bytes; a shorter vertex is left alone, yet the call
    // returns true.
    if (!cpuVertexHolds(LightmapUVOffset, sizeof(float) * 3))
        return true;
    for (std::uint32_t i = 0; i < m_nCpuVertexCount; ++i)
    {
        const std::uint8_t* original = m_originalVertices.data() + std::size_t(i) * m_nCpuVertexStride;
        std::uint8_t* working = m_workingVertices.data() + std::size_t(i) * m_nCpuVertexStride;
        float uv[2];
        readVertexFloats(original, LightmapUVOffset, uv, 2);
        // A coordinate of 0.5 with scale 0.25 and offset 0.5 lands at 0.625. The third float falls
        // at 32 + 8 = 40, which is VertexFloatOffset, so this write also zeroes the per-vertex
        // float.
        const float placed[3] = {uv[0] * placement.scaleU + placement.offsetU,
                                 uv[1] * placement.scaleV + placement.offsetV, 0.0f};
        writeVertexFloats(working, LightmapUVOffset, placed, 3);
    }
    return true;
}

void RenderInput::setLightBakeLookup(LightBakeLookup lookup) { renderInputLightBakeLookup() = std::move(lookup); }

std::uint32_t RenderInput::computeStride(const VertexElements& elements)
{
    std::uint32_t stride = 0;
    // Elements are taken as tightly packed: the stride is the plain sum of their sizes, with no
    // alignment added, and 0 for an empty list.
    for (const VertexElement& element : elements)
        stride += PixelUtil::getNumElemBytes(static_cast<PixelFormat>(element.format));
    return stride;
}
}
