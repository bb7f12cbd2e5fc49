#pragma once

#include "engine/rendercore/Renderable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class TerrainBatch;
class Texture;

// Terrain batches of one material state drawn as one: their current geometry merged into one
// vertex buffer and one 16-bit index buffer, with its own clone of a terrain material.
class TerrainRenderable : public Renderable
{
public:
    static constexpr std::uint32_t MaxMergedBatchVertices = 800;
    // What 16-bit indices reach.
    static constexpr std::uint32_t MaxTotalVertices = 65536;
    static constexpr std::int32_t TextureCount = 5;

    explicit TerrainRenderable(RenderQueue* queue);
    ~TerrainRenderable() override;

    // An empty renderable takes any batch and its material state; one that holds batches only
    // a batch of at most 800 vertices with the same state that keeps its indices in range.
    bool tryAddBatch(TerrainBatch* batch);
    // The merged arrays as GPU buffers bound to the render input; false when the renderer
    // cannot make them.
    bool buildBuffers();
    // Leaves its queues and unbinds the buffers from the render input before deleting them.
    void releaseBuffers();
    bool holds(const TerrainBatch* batch) const;

    const std::vector<TerrainBatch*>& getBatches() const { return m_batches; }
    Texture* getTexture(std::int32_t slot) const { return m_textures[std::size_t(slot)]; }
    const float* getUVScales() const { return m_uvScales; }
    const float* getLightMapParams() const { return m_lightMapParams; }
    std::int32_t getDistanceClass() const { return m_nDistanceClass; }
    std::uint32_t getTotalVertexCount() const { return m_nTotalVertices; }
    std::uint32_t getTotalIndexCount() const { return m_nTotalIndices; }
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer; }
    GPUBuffer* getIndexBuffer() const { return m_pIndexBuffer; }
    bool isBuilt() const { return m_bBuilt; }

private:
    bool sameState(const TerrainBatch& batch) const;
    void takeState(const TerrainBatch& batch);

    std::vector<TerrainBatch*> m_batches;
    // Layers 1 to 4 and the light map, each held by a reference of its own.
    std::array<Texture*, TextureCount> m_textures{};
    float m_uvScales[12] = {};
    float m_lightMapParams[8] = {};
    std::int32_t m_nDistanceClass = 0;
    std::uint32_t m_nTotalVertices = 0;
    std::uint32_t m_nTotalIndices = 0;
    GPUBuffer* m_pVertexBuffer = nullptr;
    GPUBuffer* m_pIndexBuffer = nullptr;
    bool m_bBuilt = false;
};
}
