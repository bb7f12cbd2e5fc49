#pragma once

#include "engine/math/Vector4.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class EffectMaterial;
class GPUBuffer;
class Texture;

// The vertex every effect layer writes, also its GPU layout: position, RGBA8 colour (red in the
// lowest byte), texture coordinates.
struct EffectVertexFmt
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(EffectVertexFmt) == 24, "the effect vertex layout is 24 bytes");

// The column layer's vertex: a second coordinate pair whose meaning that layer gives.
struct EffectVertexFmtLocalScale
{
    EffectVertexFmt base;
    float u1 = 0.0f;
    float v1 = 0.0f;
};
static_assert(sizeof(EffectVertexFmtLocalScale) == 32, "the local-scale vertex layout is 32 bytes");

// A pooled sink of effect vertices and 16-bit indices shared by the layers of one frame that
// draw alike; the manager uploads its used prefix and draws it in one call. Depth-ordered quads
// wait in the renderable's own flat array, listed by key, until the draw writes them far to
// near. Main thread only.
class EffectRenderable
{
public:
    // One queued quad, held by value: a frame queues thousands, and a record apiece would be
    // an allocation or a pool trip and a cache miss each.
    struct EffectVertexInfo
    {
        EffectVertexFmt vertices[4];
    };
    // Keys with the place of their quad in the queue, by key, equal keys in the order queued.
    // Kept as a list sorted when read: a tree would allocate and rebalance for each quad.
    using SortedQuads = std::vector<std::pair<float, std::uint32_t>, SA<std::pair<float, std::uint32_t>>>;

    // A pool holds at most this many vertices: indices are 16-bit.
    static constexpr std::uint32_t MaxVertexPoolSize = 65536;

    // With its shared count in one allocation.
    static std::shared_ptr<EffectRenderable> create();
    // A merge target: the source's parameters, cached values and queued quads, without pools.
    static std::shared_ptr<EffectRenderable> createCopy(const EffectRenderable& source);

    EffectRenderable() = default;
    ~EffectRenderable();
    EffectRenderable(const EffectRenderable&) = delete;
    EffectRenderable& operator=(const EffectRenderable&) = delete;

    // Pools with their dynamic GPU buffers (none without a renderer); false for a size the
    // 16-bit indices cannot address.
    bool createVertexPool(std::uint32_t count);
    bool createVertexPoolLocalScale(std::uint32_t count);
    bool createIndexPool(std::uint32_t count);

    // Reserves vertexNum vertices and indexNum indices; false, with the message, when either
    // does not fit, and false without one on a local-scale renderable. Counts are unwrapped.
    bool getLockPtr(std::uint32_t vertexNum, std::uint32_t indexNum, std::uint16_t& firstVertex,
                    EffectVertexFmt*& vertices, std::uint16_t*& indices);
    bool getLockPtrLocalScale(std::uint32_t vertexNum, std::uint32_t indexNum, std::uint16_t& firstVertex,
                              EffectVertexFmtLocalScale*& vertices, std::uint16_t*& indices);
    // Gives back the unfilled end of the last lock.
    void releaseLockPtr(std::uint32_t vertexNum, std::uint32_t indexNum);
    // Queues one quad (exactly 4 vertices) under the key.
    void setVertexInfo(float key, const std::vector<EffectVertexFmt, SA<EffectVertexFmt>>& quad);
    // Queues one quad under the key and gives its four vertices to fill wholly (they hold an
    // earlier frame's) before the next queueing.
    EffectVertexFmt* queueQuad(float key);
    // Writes the queued quads largest key first; a quad that no longer fits is dropped.
    void flushVertexInfos();
    // The used prefixes to the GPU.
    void updateBuffers();

    void setRenderParams(EffectMaterial* material, Texture* texture, std::uint32_t renderGroup,
                         std::uint32_t blendMode);
    // What a hand-out from a free list starts with.
    void resetCounts();

    void setAlpha(float alpha) { m_fAlpha = alpha; }
    float getAlpha() const { return m_fAlpha; }
    void setColor(const Vector4& colour) { m_vColour = colour; }
    const Vector4& getColor() const { return m_vColour; }
    void setSpecial(bool special) { m_bSpecial = special; }
    bool isSpecial() const { return m_bSpecial; }
    void setSortDistance(float distance) { m_fSortDistance = distance; }
    float getSortDistance() const { return m_fSortDistance; }

    bool isDistortion() const;
    bool isDistortionOnly() const;
    bool isSky() const;
    bool isUseBloom() const;
    Texture* getDistortionTexture() const;
    float updateDistortionAlphaThreshold();
    float updateDistortionTimeFactor();
    const Vector4& updateDistortionUVScaleOffset();

    std::uint32_t getRenderGroup() const { return m_nRenderGroup; }
    std::uint32_t getBlendMode() const { return m_nBlendMode; }
    Texture* getTexture() const { return m_pTexture; }
    EffectMaterial* getMaterial() const { return m_pMaterial; }
    bool isLocalScale() const { return m_bLocalScale; }
    std::uint32_t getVertexSize() const { return m_bLocalScale ? 32u : 24u; }
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer; }
    GPUBuffer* getIndexBuffer() const { return m_pIndexBuffer; }
    const std::uint8_t* getVertexPool() const { return m_vertexPool.data(); }
    const std::uint16_t* getIndexPool() const { return m_indexPool.data(); }
    // Raised whenever some renderable may have gained room (a count fell or a pool was made), so
    // that a search for room may skip the renderables it found full since.
    static std::uint64_t roomGeneration() { return s_nRoomGeneration; }

    const SortedQuads& getSortedQuads() const
    {
        sortQuads();
        return m_sortedQuads;
    }
    // The quad a sorted entry names.
    const EffectVertexInfo& getQueuedQuad(std::uint32_t place) const { return m_queuedQuads[place]; }

    std::uint32_t m_VertexPoolSize = 0;
    std::uint32_t m_VertexNum = 0;
    std::uint32_t m_IndexPoolSize = 0;
    std::uint32_t m_IndexNum = 0;
    std::uint32_t m_nReservedVertices = 0;
    std::uint32_t m_nReservedIndices = 0;

private:
    bool lock(std::uint32_t vertexNum, std::uint32_t indexNum, std::uint16_t& firstVertex, std::uint8_t*& vertices,
              std::uint16_t*& indices);
    bool allocateVertexPool(std::uint32_t count, bool localScale);
    void releaseVertexInfos();
    void sortQuads() const;

    std::uint32_t m_nRenderGroup = 0;
    std::uint32_t m_nBlendMode = 0;
    bool m_bSpecial = false;
    float m_fDistortionAlphaThreshold = 0.5f;
    float m_fDistortionTimeFactor = 0.0f;
    std::vector<std::uint8_t, SA<std::uint8_t>> m_vertexPool;
    GPUBuffer* m_pVertexBuffer = nullptr;
    std::vector<std::uint16_t, SA<std::uint16_t>> m_indexPool;
    GPUBuffer* m_pIndexBuffer = nullptr;
    Texture* m_pTexture = nullptr;
    EffectMaterial* m_pMaterial = nullptr;
    Vector4 m_vDistortionUVScaleOffset{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fSortDistance = 1000.0f;
    bool m_bLocalScale = false;
    float m_fAlpha = 1.0f;
    Vector4 m_vColour{1.0f, 1.0f, 1.0f, 1.0f};
    // The first m_nQueuedQuads records are this frame's; the rest keep their room.
    std::vector<EffectVertexInfo, SA<EffectVertexInfo>> m_queuedQuads;
    std::uint32_t m_nQueuedQuads = 0;
    mutable SortedQuads m_sortedQuads;
    // False once a quad was queued under a smaller key than the last.
    mutable bool m_bQuadsSorted = true;

    static inline std::uint64_t s_nRoomGeneration = 0;
};

// Writes the two triangles of a quad whose vertices start at first.
void writeQuadIndices(std::uint16_t* indices, std::uint16_t first);
}
