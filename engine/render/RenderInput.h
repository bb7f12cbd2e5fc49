#pragma once

#include "engine/math/Matrix4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/render/RenderInputWatch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class ShaderProgram;

// The buffers and vertex layout of one draw, with optional CPU copies of its geometry that the
// static batching rewrites (world matrix, a per-vertex float, light-map coordinates). The
// device back end binds it.
class RenderInput : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum Topology : std::uint32_t
    {
        PointList,
        LineList,
        LineStrip,
        TriangleList,
        TriangleStrip,
        TriangleFan,
        LineLoop,
    };
    static constexpr std::int32_t BatchKindCount = 11;
    // A render input that keeps this tag never goes to the part batch renderer.
    static constexpr std::uint32_t UnbatchedTag = 6;
    // Byte offsets inside a batched vertex: position, normal after it, the second texture
    // coordinate and the float after it, and the per-vertex float.
    static constexpr std::uint32_t NormalOffset = 12;
    static constexpr std::uint32_t LightmapUVOffset = 32;
    static constexpr std::uint32_t VertexFloatOffset = 40;

    struct VertexElement
    {
        std::uint16_t semantic;
        std::uint16_t format;
    };
    using VertexElements = std::vector<VertexElement, SA<VertexElement>>;

    struct InstanceElement
    {
        String name;
        std::uint32_t location = 0;
        std::uint16_t format = 0;
        std::uint8_t normalized = 0;
    };

    // Where a bake record puts a vertex's second texture coordinate in its light map.
    struct LightmapPlacement
    {
        bool hasTexture = false;
        float scaleU = 1.0f;
        float scaleV = 1.0f;
        float offsetU = 0.0f;
        float offsetV = 0.0f;
    };
    using LightBakeLookup = std::function<LightmapPlacement(std::int32_t bakeId)>;

    // One of the buffers it draws from: read as a pointer anywhere, written only by the input's
    // setters, each of which releases the input's watch.
    class BufferPointer
    {
    public:
        operator GPUBuffer*() const { return m_pBuffer; }
        GPUBuffer* operator->() const { return m_pBuffer; }
        GPUBuffer* get() const { return m_pBuffer; }

    private:
        friend class RenderInput;
        BufferPointer& operator=(const BufferPointer&) = default;
        BufferPointer& operator=(GPUBuffer* buffer)
        {
            m_pBuffer = buffer;
            return *this;
        }
        GPUBuffer* m_pBuffer = nullptr;
    };

    RenderInput() = default;
    // Releases its watch.
    virtual ~RenderInput();
    RenderInput(const RenderInput&) = delete;
    RenderInput& operator=(const RenderInput&) = delete;

    virtual void setBuffers(GPUBuffer* vertexBuffer, std::uint32_t vertexStride, GPUBuffer* indexBuffer,
                            std::uint32_t indexStride, float bufferFloat);
    virtual void setBuffers(GPUBuffer* vertexBuffer, std::uint32_t vertexStride, GPUBuffer* indexBuffer,
                            std::uint32_t indexStride);
    virtual void setVertexBuffer(GPUBuffer* vertexBuffer, std::uint32_t vertexStride);
    // The pointers alone, strides and counts left as they are.
    void setVertexBufferPointer(GPUBuffer* buffer)
    {
        noteBufferWrite();
        vertexBuffer = buffer;
    }
    void setIndexBufferPointer(GPUBuffer* buffer)
    {
        noteBufferWrite();
        indexBuffer = buffer;
    }
    // Takes ownership; the previous line index buffer is deleted.
    virtual void setLineIndexBuffer(GPUBuffer* buffer, std::uint32_t count);
    virtual void clearBuffers();
    virtual void setCpuData(const void* vertices, std::uint32_t vertexStride, std::uint32_t vertexCount,
                            const void* indices, std::uint32_t indexStride, std::uint32_t indexCount);
    virtual void setCpuVertices(const void* vertices, std::uint32_t vertexStride, std::uint32_t vertexCount);
    virtual void freeCpuData();
    virtual void bind(bool lines) = 0;
    virtual void unbind() = 0;
    virtual void bindInstanceElements() = 0;
    virtual void unbindInstanceElements() = 0;

    // Static-batch bookkeeping; kind -1 stands for the current batch kind.
    std::int32_t getBatchId(std::int32_t kind = -1) const
    {
        const BatchSlot* slot = batchSlot(kind);
        return slot != nullptr ? slot->id : -1;
    }
    void setBatchId(std::int32_t id, std::int32_t kind = -1);
    std::uint32_t getBatchFirstVertex(std::int32_t kind = -1) const;
    void setBatchFirstVertex(std::uint32_t first, std::int32_t kind = -1);
    std::uint32_t getBatchVertexCount(std::int32_t kind = -1) const;
    void setBatchVertexCount(std::uint32_t count, std::int32_t kind = -1);
    // Where the mesh batch renderer placed the member for a kind: byte offsets in the batch
    // input's vertex and index buffers.
    std::uint32_t getBatchVertexOffset(std::int32_t kind = -1) const;
    std::uint32_t getBatchIndexOffset(std::int32_t kind = -1) const;
    void setBatchPlacement(std::int32_t batchInput, std::uint32_t vertexOffset, std::uint32_t indexOffset,
                           std::int32_t kind);
    // The mesh batch renderer's number of the last pass that found the member in a frame list for a kind.
    std::uint32_t getBatchQueuedPass(std::int32_t kind) const
    {
        const BatchSlot* slot = batchSlot(kind);
        return slot != nullptr ? slot->queuedPass : 0;
    }
    void setBatchQueuedPass(std::uint32_t pass, std::int32_t kind)
    {
        if (BatchSlot* slot = batchSlot(kind))
            slot->queuedPass = pass;
    }
    // Where the member stands in its slot's resident list for a kind, -1 when in none; only an
    // entry of the list that names the member back counts.
    std::int32_t getBatchResidentIndex(std::int32_t kind) const
    {
        const BatchSlot* slot = batchSlot(kind);
        return slot != nullptr ? slot->residentIndex : -1;
    }
    void setBatchResidentIndex(std::int32_t index, std::int32_t kind)
    {
        if (BatchSlot* slot = batchSlot(kind))
            slot->residentIndex = index;
    }
    bool isBatchChanged(std::int32_t kind = -1) const
    {
        const BatchSlot* slot = batchSlot(kind);
        return slot != nullptr && slot->changed;
    }
    // One kind, or all of them for -1.
    void setBatchChanged(bool changed, std::int32_t kind);
    std::int32_t getCurrentBatchKind() const { return m_nCurrentBatchKind; }
    void setCurrentBatchKind(std::int32_t kind) { m_nCurrentBatchKind = kind; }

    // Rewrites the working vertices from the originals; false when the matrix is the one
    // applied last.
    bool applyWorldMatrix(const Matrix4& world);
    // Writes the value into every working vertex; false when it is the one written last.
    bool setVertexFloat(float value);
    // While the light map is dirty, places the second texture coordinates in the bake record's
    // light map; false when the record has no texture (or there is no lookup yet).
    bool applyLightmapUV(std::int32_t bakeId);
    static void setLightBakeLookup(LightBakeLookup lookup);

    static std::uint32_t computeStride(const VertexElements& elements);

    std::uint32_t topology = TriangleList;
    std::uint32_t batchingTag = UnbatchedTag;
    std::uint32_t firstVertex = 0;
    std::uint32_t firstIndex = 0;
    BufferPointer vertexBuffer;
    std::uint32_t vertexStride = 0;
    std::uint32_t vertexCount = 0;
    BufferPointer indexBuffer;
    std::uint32_t indexStride = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t statisticsVertexDiscount = 0;
    std::uint32_t statisticsIndexDiscount = 0;
    GPUBuffer* lineIndexBuffer = nullptr;
    std::uint32_t lineIndexCount = 0;
    ShaderProgram* referenceShaderProgram = nullptr;
    float bufferFloat = 1.0f;
    String name;
    std::int32_t staticBatchId = -1;
    String staticBatchName;
    // The render input factory's number of this input (1, 2, 3 in order of creation).
    std::int32_t serialNumber = 0;
    bool lightmapDirty = true;
    bool instancing = false;
    std::uint32_t instanceCount = 0;
    std::shared_ptr<GPUBuffer> instanceBuffer;
    std::vector<InstanceElement, SA<InstanceElement>> instanceElements;

    // A caller that draws this input many times in a row, with nothing between the draws that
    // binds buffers or vertex arrays (materials activated, uniforms sent), opens a run: its
    // first bind stands for the others while the program stays. Runs never outlive the loop.
    void beginDrawRun()
    {
        m_bInDrawRun = true;
        m_bBoundInRun = false;
    }
    void endDrawRun()
    {
        m_bInDrawRun = false;
        m_bBoundInRun = false;
    }

    const std::uint8_t* getCpuVertices() const { return m_workingVertices.data(); }
    std::uint32_t getCpuVertexCount() const { return m_nCpuVertexCount; }
    std::uint32_t getCpuVertexStride() const { return m_nCpuVertexStride; }
    const std::uint8_t* getCpuIndices() const { return m_workingIndices.data(); }
    std::uint32_t getCpuIndexCount() const { return m_nCpuIndexCount; }
    std::uint32_t getCpuIndexStride() const { return m_nCpuIndexStride; }

protected:
    bool m_bInDrawRun = false;
    // Bound in full since the run began.
    bool m_bBoundInRun = false;

private:
    friend class RenderInputWatch;
    using Bytes = std::vector<std::uint8_t, SA<std::uint8_t>>;
    void noteBufferWrite()
    {
        if (m_pWatch != nullptr)
            m_pWatch->unlink();
    }
    // What every batch frame reads first, together.
    struct BatchSlot
    {
        std::int32_t id = -1;
        std::uint32_t queuedPass = 0;
        bool changed = false;
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t vertexOffset = 0;
        std::uint32_t indexOffset = 0;
        std::int32_t residentIndex = -1;
    };

    const BatchSlot* batchSlot(std::int32_t kind) const
    {
        if (kind == -1)
            kind = m_nCurrentBatchKind;
        return kind >= 0 && kind < BatchKindCount ? &m_batchSlots[kind] : nullptr;
    }
    BatchSlot* batchSlot(std::int32_t kind)
    {
        return const_cast<BatchSlot*>(static_cast<const RenderInput*>(this)->batchSlot(kind));
    }
    bool cpuVertexHolds(std::uint32_t offset, std::uint32_t bytes) const;

public:
    // The batch slot of a member: alpha-tested scene statics and actors use slot 1, mesh parts
    // their light-map slot. Beside the kind and per-kind fields, which the batch frame reads with
    // them: a frame touches as few of a member's cache lines as it can.
    float batchAlphaTestThreshold = 0.0f;
    std::int32_t batchLightmapSlot = 0;

private:
    std::int32_t m_nCurrentBatchKind = -1;
    BatchSlot m_batchSlots[BatchKindCount];
    Bytes m_originalVertices;
    Bytes m_workingVertices;
    std::uint32_t m_nCpuVertexStride = 0;
    std::uint32_t m_nCpuVertexCount = 0;
    Bytes m_originalIndices;
    Bytes m_workingIndices;
    std::uint32_t m_nCpuIndexStride = 0;
    std::uint32_t m_nCpuIndexCount = 0;
    Matrix4 m_worldMatrix = Matrix4::IDENTITY;
    float m_fVertexFloat = 0.0f;
    // Told before each write of vertexBuffer or indexBuffer.
    RenderInputWatch* m_pWatch = nullptr;
};
}
