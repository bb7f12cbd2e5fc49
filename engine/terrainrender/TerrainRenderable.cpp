/*
 * Merges terrain batches that share distance class, UV scales and textures into one vertex and one
 * index buffer. The first batch added fixes the state, and later ones are accepted only if they
 * match it and fit the 16-bit index range. Adding a batch only records it and its counts;
 * buildBuffers later copies the geometry and binds it to the render input. Each batch points back
 * to its renderable, and the destructor clears that link. Batch pointers are borrowed, while
 * buffers, render input and texture references are released here.
 */
#include "engine/terrainrender/TerrainRenderable.h"

#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>
#include <memory>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kTextureUsage = 36;
constexpr std::uint32_t kBufferUsage = 4;
constexpr std::uint32_t kIndexSize = 2;

std::array<Texture*, TerrainRenderable::TextureCount> textureSlots(const TerrainBatch& batch)
{
    return {batch.getLayerTexture(0), batch.getLayerTexture(1), batch.getLayerTexture(2), batch.getLayerTexture(3),
            batch.getLightMapTexture()};
}

// Flattens three vectors into 12 consecutive floats, so that sameState can compare them in one
// memcmp.
void copyUVScales(const TerrainBatch& batch, float* out)
{
    for (std::int32_t pair = 0; pair < 3; ++pair)
    {
        const Vector4& scale = batch.getUVScale(pair);
        out[pair * 4 + 0] = scale.x;
        out[pair * 4 + 1] = scale.y;
        out[pair * 4 + 2] = scale.z;
        out[pair * 4 + 3] = scale.w;
    }
}

// A reference of the renderable's own to the texture of that name; an empty slot stays empty.
Texture* ownReference(const Texture* texture)
{
    TextureManager* textures = TextureManager::Instance();
    if (texture == nullptr || textures == nullptr)
        return nullptr;
    return textures->createTexture(texture->getName(), kTextureUsage, Texture::LT_RESOURCE, false, false);
}
}

TerrainRenderable::TerrainRenderable(RenderQueue* queue) : Renderable(queue) {}

TerrainRenderable::~TerrainRenderable()
{
    // A batch may have been handed to another renderable since, and that newer link must survive.
    for (TerrainBatch* batch : m_batches)
        if (batch->getRenderable() == this)
            batch->setRenderable(nullptr);
    // Built, it leaves its queues here before its buffers go; unbuilt, its input holds no buffers
    // to unmark and the base forgets it in every queue.
    releaseBuffers();
    // Deleted only after releaseBuffers, which still uses the input to unbind the buffers.
    delete renderInput;
    renderInput = nullptr;
    for (Texture*& texture : m_textures)
    {
        TextureManager::giveBack(texture);
        texture = nullptr;
    }
}

// The scales are compared bit for bit, so 0.0 and -0.0 count as different and merely prevent a
// merge. Textures are compared by pointer, so a match needs the manager to return the batch's own
// object for its name.
bool TerrainRenderable::sameState(const TerrainBatch& batch) const
{
    float scales[12];
    copyUVScales(batch, scales);
    return batch.getDistanceClass() == m_nDistanceClass && std::memcmp(scales, m_uvScales, sizeof scales) == 0 &&
           textureSlots(batch) == m_textures;
}

void TerrainRenderable::takeState(const TerrainBatch& batch)
{
    m_nDistanceClass = batch.getDistanceClass();
    const std::array<Texture*, TextureCount> slots = textureSlots(batch);
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
        m_textures[slot] = ownReference(slots[slot]);
    copyUVScales(batch, m_uvScales);
}

bool TerrainRenderable::tryAddBatch(TerrainBatch* batch)
{
    if (batch == nullptr)
        return false;
    // The first batch skips the size tests, so one above 800 vertices still gets a renderable of
    // its own.
    if (m_batches.empty())
        takeState(*batch);
    else if (batch->getVertexCount() > MaxMergedBatchVertices || !sameState(*batch) ||
             m_nTotalVertices + batch->getVertexCount() > MaxTotalVertices)
        return false;
    m_batches.push_back(batch);
    batch->setRenderable(this);
    m_nTotalVertices += batch->getVertexCount();
    m_nTotalIndices += batch->getIndexCount();
    // Buffers built earlier lack the new batch. Dropping them clears m_bBuilt, which makes the
    // next queueForRender build again.
    if (m_bBuilt)
        releaseBuffers();
    return true;
}

// Answers from the batch's back link instead of searching the list.
bool TerrainRenderable::holds(const TerrainBatch* batch) const { return batch->getRenderable() == this; }

void TerrainRenderable::releaseBuffers()
{
    // A queue holding it would draw from the buffers, or unmark them, through the input.
    if (m_pVertexBuffer != nullptr || m_pIndexBuffer != nullptr)
    {
        leaveQueue();
        if (renderInput != nullptr)
            renderInput->clearBuffers();
    }
    delete m_pVertexBuffer;
    delete m_pIndexBuffer;
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    m_bBuilt = false;
}

// Needs a current renderer, at least one batch and the render input that addBatch attaches;
// otherwise it returns false and leaves existing buffers alone.
bool TerrainRenderable::buildBuffers()
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || m_batches.empty() || renderInput == nullptr)
        return false;
    const std::uint32_t stride = TerrainBatch::VertexStride;
    const std::uint32_t vertexBytes = m_nTotalVertices * stride;
    const std::uint32_t indexBytes = m_nTotalIndices * kIndexSize;
    std::unique_ptr<std::uint8_t[]> vertices(new std::uint8_t[vertexBytes]);
    std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[m_nTotalIndices]);
    std::uint32_t vertexBase = 0;
    std::uint32_t indexAt = 0;
    for (const TerrainBatch* batch : m_batches)
    {
        std::memcpy(vertices.get() + std::size_t(vertexBase) * stride, batch->getVertices(),
                    std::size_t(batch->getVertexCount()) * stride);
        const std::uint16_t* source = batch->getIndices();
        // Each batch numbers its vertices from 0, so its indices are shifted by the vertices
        // copied before it: after a batch of 289, index 5 becomes 294.
        for (std::uint32_t i = 0; i < batch->getIndexCount(); ++i)
            indices[indexAt + i] = std::uint16_t(source[i] + vertexBase);
        vertexBase += batch->getVertexCount();
        indexAt += batch->getIndexCount();
    }
    releaseBuffers();
    m_pVertexBuffer = renderer->createVertexBuffer(kBufferUsage, Buffer(vertexBytes, vertices.get(), false));
    m_pIndexBuffer = renderer->createIndexBuffer(kBufferUsage, Buffer(indexBytes, indices.get(), false));
    // If only one buffer was made, releaseBuffers deletes it, so a half-built pair is never bound.
    if (m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr)
    {
        ZEPH_LOG_ERROR("Terrain renderable: the renderer made no buffers for %u vertices", m_nTotalVertices);
        releaseBuffers();
        return false;
    }
    renderInput->setBuffers(m_pVertexBuffer, stride, m_pIndexBuffer, kIndexSize);
    renderInput->vertexCount = m_nTotalVertices;
    renderInput->indexCount = m_nTotalIndices;
    m_bBuilt = true;
    return true;
}
}
