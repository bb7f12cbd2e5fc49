/*
 * Fills vertex and index pools in main memory and copies their used part to dynamic GPU buffers. A
 * layer either locks room and writes straight into a pool, or queues quads under a key, which
 * flushVertexInfos later sorts and writes through the same lock. updateBuffers has to come after
 * the last write, because the GPU buffers do not follow the pools by themselves. resetCounts
 * empties a renderable for its next use but keeps its memory. A counter shared by all renderables
 * rises when room may have been gained, telling searches to look again.
 */
#include "engine/effect/EffectRenderable.h"

#include "engine/effect/EffectMaterial.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kDynamicUsage = 6;
constexpr std::uint32_t kQuadVertices = 4;
constexpr std::uint32_t kQuadIndices = 6;

GPUBuffer* makeDynamicBuffer(std::uint32_t type, void* bytes, std::uint32_t size)
{
    Renderer* renderer = Renderer::current();
    // Null stands for no GPU copy. The pools still work without it, and uploadPrefix skips a null
    // buffer.
    if (renderer == nullptr || size == 0)
        return nullptr;
    const Buffer data(size, bytes, false);
    return renderer->createBuffer(type, kDynamicUsage, data);
}

void uploadPrefix(GPUBuffer* buffer, const void* bytes, std::uint32_t size)
{
    // With nothing used, the buffer keeps its earlier contents, so a draw has to go by the counts.
    if (buffer == nullptr || size == 0)
        return;
    const Buffer data(size, const_cast<void*>(bytes), false);
    buffer->updateData(0, data);
}
}

void writeQuadIndices(std::uint16_t* indices, std::uint16_t first)
{
    // Both triangles share the edge between corners 1 and 2 and wind the same way. With first = 8
    // the indices are 8, 9, 10, 10, 9, 11.
    const std::uint16_t pattern[kQuadIndices] = {0, 1, 2, 2, 1, 3};
    for (std::uint32_t i = 0; i < kQuadIndices; ++i)
        indices[i] = static_cast<std::uint16_t>(first + pattern[i]);
}

std::shared_ptr<EffectRenderable> EffectRenderable::create() { return std::make_shared<EffectRenderable>(); }

std::shared_ptr<EffectRenderable> EffectRenderable::createCopy(const EffectRenderable& source)
{
    // The copy has no pools, and its used counts are zero, so it cannot be locked until pools are
    // made.
    std::shared_ptr<EffectRenderable> copy = create();
    copy->m_nRenderGroup = source.m_nRenderGroup;
    copy->m_nBlendMode = source.m_nBlendMode;
    copy->m_bSpecial = source.m_bSpecial;
    copy->m_pTexture = source.m_pTexture;
    copy->m_pMaterial = source.m_pMaterial;
    copy->m_fDistortionAlphaThreshold = source.m_fDistortionAlphaThreshold;
    copy->m_fDistortionTimeFactor = source.m_fDistortionTimeFactor;
    copy->m_vDistortionUVScaleOffset = source.m_vDistortionUVScaleOffset;
    copy->m_fSortDistance = source.m_fSortDistance;
    copy->m_bLocalScale = source.m_bLocalScale;
    copy->m_fAlpha = source.m_fAlpha;
    copy->m_vColour = source.m_vColour;
    // The records and the list are copied together, since each list entry names its quad by its
    // place in the records.
    copy->m_queuedQuads = source.m_queuedQuads;
    copy->m_nQueuedQuads = source.m_nQueuedQuads;
    copy->m_sortedQuads = source.m_sortedQuads;
    copy->m_bQuadsSorted = source.m_bQuadsSorted;
    // Tells how much room the queued quads need. Read it before making the copy's pools, because
    // making a pool sets its reserved count back to zero.
    copy->m_nReservedVertices = source.m_nReservedVertices;
    copy->m_nReservedIndices = source.m_nReservedIndices;
    return copy;
}

EffectRenderable::~EffectRenderable()
{
    // The renderable owns both buffers; deleting a null one does nothing.
    delete m_pVertexBuffer;
    delete m_pIndexBuffer;
    m_VertexPoolSize = m_VertexNum = m_IndexPoolSize = m_IndexNum = 0;
}

bool EffectRenderable::allocateVertexPool(std::uint32_t count, bool localScale)
{
    // Checked before anything changes, so a refused size leaves the old pool whole. 65,536 itself
    // passes, as its last vertex has index 65,535.
    if (count > MaxVertexPoolSize)
    {
        ZEPH_LOG_ERROR("Effect vertex pool of %u vertices is larger than 16-bit indices reach", count);
        return false;
    }
    delete m_pVertexBuffer;
    // Set before the pool is sized, because getVertexSize reads it: 2048 vertices take 49,152
    // bytes plain and 65,536 local-scale.
    m_bLocalScale = localScale;
    m_vertexPool.assign(static_cast<std::size_t>(count) * getVertexSize(), 0);
    m_pVertexBuffer = makeDynamicBuffer(GPUBuffer::Vertex, m_vertexPool.data(),
                                        static_cast<std::uint32_t>(m_vertexPool.size()));
    m_VertexPoolSize = count;
    m_VertexNum = 0;
    m_nReservedVertices = 0;
    ++s_nRoomGeneration;
    return true;
}

bool EffectRenderable::createVertexPool(std::uint32_t count) { return allocateVertexPool(count, false); }

bool EffectRenderable::createVertexPoolLocalScale(std::uint32_t count) { return allocateVertexPool(count, true); }

bool EffectRenderable::createIndexPool(std::uint32_t count)
{
    delete m_pIndexBuffer;
    // No limit is needed on the count: 16 bits bound the vertex an index names, not how many
    // indices there are.
    m_indexPool.assign(count, 0);
    m_pIndexBuffer = makeDynamicBuffer(GPUBuffer::Index, m_indexPool.data(), count * 2u);
    m_IndexPoolSize = count;
    m_IndexNum = 0;
    m_nReservedIndices = 0;
    ++s_nRoomGeneration;
    return true;
}

bool EffectRenderable::lock(std::uint32_t vertexNum, std::uint32_t indexNum, std::uint16_t& firstVertex,
                            std::uint8_t*& vertices, std::uint16_t*& indices)
{
    // Compared as differences, so that no sum of counts can wrap past the pool.
    if (vertexNum > m_VertexPoolSize - m_VertexNum)
    {
        ZEPH_LOG_ERROR("No enough space for vertices. vertexNum:%d, m_VertexNum:%d, m_VertexPoolSize:%d, indexNum:%d, "
                       "m_IndexNum:%d, m_IndexPoolSize:%d",
                       vertexNum, m_VertexNum, m_VertexPoolSize, indexNum, m_IndexNum, m_IndexPoolSize);
        return false;
    }
    // Both checks come before either count moves, so a failed lock reserves nothing. The
    // subtraction needs the used count to stay within the pool size, which code that writes these
    // public counts must respect.
    if (indexNum > m_IndexPoolSize - m_IndexNum)
    {
        ZEPH_LOG_ERROR("No enough space for indices. vertexNum:%d, m_VertexNum:%d, m_VertexPoolSize:%d, indexNum:%d, "
                       "m_IndexNum:%d, m_IndexPoolSize:%d",
                       vertexNum, m_VertexNum, m_VertexPoolSize, indexNum, m_IndexNum, m_IndexPoolSize);
        return false;
    }
    // A full 65,536-vertex pool locks nothing more, so the first index always fits 16 bits.
    firstVertex = static_cast<std::uint16_t>(m_VertexNum);
    // The pool is raw bytes, so the offset is scaled by the vertex size: vertex 100 starts at byte
    // 2,400, or 3,200 when local-scale.
    vertices = m_vertexPool.data() + static_cast<std::size_t>(m_VertexNum) * getVertexSize();
    indices = m_indexPool.data() + m_IndexNum;
    // The room counts as used at once, before the caller has written to it. What stays unfilled
    // must go back through releaseLockPtr, or it is uploaded with the rest.
    m_VertexNum += vertexNum;
    m_IndexNum += indexNum;
    return true;
}

bool EffectRenderable::getLockPtr(std::uint32_t vertexNum, std::uint32_t indexNum, std::uint16_t& firstVertex,
                                  EffectVertexFmt*& vertices, std::uint16_t*& indices)
{
    std::uint8_t* bytes = nullptr;
    // The format is tested first, so a renderable of the other vertex size is refused before lock
    // can move its counts.
    if (m_bLocalScale || !lock(vertexNum, indexNum, firstVertex, bytes, indices))
        return false;
    vertices = reinterpret_cast<EffectVertexFmt*>(bytes);
    return true;
}

bool EffectRenderable::getLockPtrLocalScale(std::uint32_t vertexNum, std::uint32_t indexNum,
                                            std::uint16_t& firstVertex, EffectVertexFmtLocalScale*& vertices,
                                            std::uint16_t*& indices)
{
    std::uint8_t* bytes = nullptr;
    if (!m_bLocalScale || !lock(vertexNum, indexNum, firstVertex, bytes, indices))
        return false;
    vertices = reinterpret_cast<EffectVertexFmtLocalScale*>(bytes);
    return true;
}

void EffectRenderable::releaseLockPtr(std::uint32_t vertexNum, std::uint32_t indexNum)
{
    ++s_nRoomGeneration;
    // Giving back more than is used stops at zero instead of wrapping. Room comes off the end, so
    // it must be returned before anyone locks again: 12 vertices locked and 8 filled means giving
    // back 4.
    m_VertexNum -= vertexNum < m_VertexNum ? vertexNum : m_VertexNum;
    m_IndexNum -= indexNum < m_IndexNum ? indexNum : m_IndexNum;
}

void EffectRenderable::setVertexInfo(float key, const std::vector<EffectVertexFmt, SA<EffectVertexFmt>>& quad)
{
    // A quad of another size is logged and dropped before it touches the queue.
    if (quad.size() != kQuadVertices)
    {
        ZEPH_LOG_ERROR("error: vertices num should be 4 !");
        return;
    }
    std::memcpy(queueQuad(key), quad.data(), kQuadVertices * sizeof(EffectVertexFmt));
}

EffectVertexFmt* EffectRenderable::queueQuad(float key)
{
    // Written so that a key that is not a number calls for the sort as well.
    if (!m_sortedQuads.empty() && !(key >= m_sortedQuads.back().first))
        m_bQuadsSorted = false;
    // The place stored is that of the record returned below, taken before the count goes up.
    m_sortedQuads.emplace_back(key, m_nQueuedQuads);
    // Only notes the room this quad will want; the pool itself is not touched until the flush.
    m_nReservedVertices += kQuadVertices;
    m_nReservedIndices += kQuadIndices;
    // The records stay from frame to frame: a new one would be zeroed only to be written over.
    if (m_nQueuedQuads == m_queuedQuads.size())
        m_queuedQuads.emplace_back();
    // Points into a vector that the next queueing may move, so it must not be kept beyond that.
    return m_queuedQuads[m_nQueuedQuads++].vertices;
}

void EffectRenderable::sortQuads() const
{
    // Const because getSortedQuads sorts on reading; the list and this flag are mutable for that.
    if (m_bQuadsSorted)
        return;
    // Places grow in the order queued, so ordering by them too keeps equal keys in that order
    // without the buffer a stable sort allocates. A key that is not a number goes last: it
    // compares with nothing, and a sort needs an order that holds.
    std::sort(m_sortedQuads.begin(), m_sortedQuads.end(), [](const auto& a, const auto& b) {
        const bool aNaN = std::isnan(a.first);
        const bool bNaN = std::isnan(b.first);
        // When just one key is not a number, the other goes first. Keys 3, NaN, 1, 3 queued at
        // places 0 to 3 end up as places 2, 0, 3, 1.
        if (aNaN != bNaN)
            return bNaN;
        if (!aNaN && a.first != b.first)
            return a.first < b.first;
        return a.second < b.second;
    });
    m_bQuadsSorted = true;
}

void EffectRenderable::flushVertexInfos()
{
    // A quad that no longer fits frees its reserved room.
    ++s_nRoomGeneration;
    // The backward walk below gives largest key first only on a sorted list. It also turns equal
    // keys round, so the one queued last is written first, and keys that are not numbers come
    // before all others.
    sortQuads();
    for (auto it = m_sortedQuads.rbegin(); it != m_sortedQuads.rend(); ++it)
    {
        // The quad's room moves from reserved to used, or is freed if the lock fails. The count
        // stops at zero, as it may already be there when the pools were made after queueing.
        m_nReservedVertices -= m_nReservedVertices >= kQuadVertices ? kQuadVertices : m_nReservedVertices;
        m_nReservedIndices -= m_nReservedIndices >= kQuadIndices ? kQuadIndices : m_nReservedIndices;
        std::uint16_t first = 0;
        EffectVertexFmt* vertices = nullptr;
        std::uint16_t* indices = nullptr;
        // Larger keys are written first, so a full pool loses the smallest: with room for two of
        // three quads, the one with the smallest key is left out. A local-scale renderable refuses
        // them all.
        if (!getLockPtr(kQuadVertices, kQuadIndices, first, vertices, indices))
            continue;
        std::memcpy(vertices, m_queuedQuads[it->second].vertices, kQuadVertices * sizeof(EffectVertexFmt));
        writeQuadIndices(indices, first);
    }
    releaseVertexInfos();
}

void EffectRenderable::releaseVertexInfos()
{
    // Only the count goes back; the records stay allocated for the next quads. An empty list
    // counts as sorted.
    m_nQueuedQuads = 0;
    m_sortedQuads.clear();
    m_bQuadsSorted = true;
}

void EffectRenderable::updateBuffers()
{
    // Sizes are in bytes: 25 plain quads are 100 vertices, or 2,400 bytes, and 150 indices, or 300
    // bytes.
    uploadPrefix(m_pVertexBuffer, m_vertexPool.data(), m_VertexNum * getVertexSize());
    uploadPrefix(m_pIndexBuffer, m_indexPool.data(), m_IndexNum * 2u);
}

void EffectRenderable::setRenderParams(EffectMaterial* material, Texture* texture, std::uint32_t renderGroup,
                                       std::uint32_t blendMode)
{
    // Both pointers are borrowed and must stay valid as long as the renderable may be read.
    m_pMaterial = material;
    m_pTexture = texture;
    m_nRenderGroup = renderGroup;
    m_nBlendMode = blendMode;
}

void EffectRenderable::resetCounts()
{
    // Pools, buffers, alpha, colour, sort distance and the special flag are left as the last user
    // set them.
    ++s_nRoomGeneration;
    m_VertexNum = 0;
    m_IndexNum = 0;
    m_nReservedVertices = 0;
    m_nReservedIndices = 0;
    // Quads a layer queued on a renderable that was then never drawn are not carried over.
    releaseVertexInfos();
}

// These four ask the material at each call, so a change to it shows at once; without a material
// the answer is false.
bool EffectRenderable::isDistortion() const { return m_pMaterial != nullptr && m_pMaterial->isDistortionEnabled(); }
bool EffectRenderable::isDistortionOnly() const { return m_pMaterial != nullptr && m_pMaterial->isDistortionOnly(); }
bool EffectRenderable::isSky() const { return m_pMaterial != nullptr && m_pMaterial->isSky(); }
bool EffectRenderable::isUseBloom() const { return m_pMaterial != nullptr && m_pMaterial->isUseBloom(); }

Texture* EffectRenderable::getDistortionTexture() const
{
    return m_pMaterial != nullptr ? m_pMaterial->getDistortionTexture() : nullptr;
}

float EffectRenderable::updateDistortionAlphaThreshold()
{
    // Without a material the last value read is kept, or 0.5 if there was none; the next two
    // methods keep theirs likewise.
    if (m_pMaterial != nullptr)
        m_fDistortionAlphaThreshold = m_pMaterial->getDistortionAlphaThreshold();
    return m_fDistortionAlphaThreshold;
}

float EffectRenderable::updateDistortionTimeFactor()
{
    if (m_pMaterial != nullptr)
        m_fDistortionTimeFactor = m_pMaterial->getDistortionTimeFactor();
    return m_fDistortionTimeFactor;
}

const Vector4& EffectRenderable::updateDistortionUVScaleOffset()
{
    if (m_pMaterial != nullptr)
        m_vDistortionUVScaleOffset = m_pMaterial->getDistortionUVScaleOffset();
    // Refers to the member, so a later call may change what the caller sees through it.
    return m_vDistortionUVScaleOffset;
}
}
