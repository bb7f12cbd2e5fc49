#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace rapidxml
{
template <class Ch>
class xml_node;
}

namespace ZEPH
{
class DataStream;
class Terrain;
class Texture;
class TerrainBatchNode;
class TerrainRenderable;

// One square batch of a terrain with what the terrain files say of it: its four texture
// layers, their UV scales, the mask and light-map fields, and a colour per vertex.
class TerrainBatch : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    struct VertexColour
    {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
        std::uint8_t a = 128;
    };
    static constexpr std::int32_t LayerCount = 4;

    TerrainBatch(Terrain* terrain, std::int16_t startColumn, std::int16_t startRow, const String& defaultTexture);
    ~TerrainBatch();
    TerrainBatch(const TerrainBatch&) = delete;
    TerrainBatch& operator=(const TerrainBatch&) = delete;

    // The batch element of the scene file; then the mask rule with the terrain's mask name.
    void readAttributes(rapidxml::xml_node<char>* element, const String& terrainMask);
    // (batch size + 1)^2 colours (0, 0, 0, 128), then as many of them as the stream holds.
    void readColours(DataStream* stream, std::int32_t batchSize);
    // Layer 0 to 3: its texture and normal map released and made again by its name.
    void remakeLayerTextures(std::int32_t layer);
    void releaseTextures();

    std::int16_t getStartColumn() const { return m_nStartColumn; }
    std::int16_t getStartRow() const { return m_nStartRow; }
    const String& getLayerName(std::int32_t layer) const { return m_layerNames[std::size_t(layer)]; }
    void setLayerName(std::int32_t layer, const String& name) { m_layerNames[std::size_t(layer)] = name; }
    const String& getMaskName() const { return m_strMaskName; }
    const Vector4& getUVScale(std::int32_t pair) const { return m_uvScales[std::size_t(pair)]; }
    float getLightMapWidth() const { return m_lightMapSize[0]; }
    float getLightMapHeight() const { return m_lightMapSize[1]; }
    const std::vector<VertexColour>& getColours() const { return m_colours; }
    Texture* getLayerTexture(std::int32_t layer) const { return m_textures[std::size_t(layer)]; }
    Texture* getNormalMap(std::int32_t layer) const { return m_textures[std::size_t(LayerCount + layer)]; }
    Terrain* getTerrain() const { return m_pTerrain; }

    // Level of detail, loader thread: the quadtree (made anew, every leaf present), its
    // neighbour batches and roots, the box copied from the root at every level update.
    static constexpr std::uint32_t VertexStride = 44;
    void buildTree();
    TerrainBatchNode* getRoot() const { return m_pRoot.get(); }
    void setNeighbours(const std::array<TerrainBatch*, 4>& neighbours);
    void copyRootBox();
    const Box& getLoaderBox() const { return m_boundingBox; }
    // Fixes the levels, builds the drawn patches into arrays of exactly their size and hands
    // them to the main thread with the box, replacing any build it has not taken yet.
    void rebuildGeometry();

    // Main thread: the newest handed-over build, when there is one, becomes the current one.
    // Answers whether it took one.
    bool takeGeometry();
    const std::uint8_t* getVertices() const { return m_currentVertices.get(); }
    std::uint32_t getVertexCount() const { return m_nCurrentVertexCount; }
    const std::uint16_t* getIndices() const { return m_currentIndices.get(); }
    std::uint32_t getIndexCount() const { return m_nCurrentIndexCount; }
    // The box of the current build, the main thread's own copy for culling.
    const Box& getBoundingBox() const { return m_currentBox; }
    bool hasNewData() const { return m_bNewData.load(std::memory_order_acquire); }

    // Drawing: the layer textures with their automatic LOD and the normal maps, loaded once
    // when the batch is first seen; its distance class (0 near, 1 middle, 2 far).
    void loadTextures();
    bool areTexturesLoaded() const { return m_bTexturesLoaded; }
    std::int32_t getDistanceClass() const { return m_nDistanceClass; }
    void setDistanceClass(std::int32_t value) { m_nDistanceClass = value; }
    // Nothing fills it; the renderer draws its unit empty.
    Texture* getLightMapTexture() const { return m_pLightMapTexture; }
    // The renderable that draws the batch, set and cleared by it: the pass finds it at once.
    TerrainRenderable* getRenderable() const { return m_pRenderable; }
    void setRenderable(TerrainRenderable* renderable) { m_pRenderable = renderable; }

private:
    void countNode(const TerrainBatchNode* node);
    void buildNode(const TerrainBatchNode* node);
    void writePatchVertices(const TerrainBatchNode* node, std::int32_t t, std::int32_t step);
    void handOver();

    std::int16_t m_nStartColumn;
    std::int16_t m_nStartRow;
    std::array<String, LayerCount> m_layerNames;
    String m_strMaskName;
    std::array<Vector4, 3> m_uvScales;
    float m_lightMapSize[2] = {128.0f, 128.0f};
    std::vector<VertexColour> m_colours;
    Terrain* m_pTerrain;
    // The layer textures 1 to 4, then their normal maps.
    std::array<Texture*, 2 * LayerCount> m_textures{};

    std::unique_ptr<TerrainBatchNode> m_pRoot;
    // +z, -z, -x, +x.
    std::array<TerrainBatch*, 4> m_neighbours{};
    Box m_boundingBox;
    std::unique_ptr<std::uint8_t[]> m_buildVertices;
    std::unique_ptr<std::uint16_t[]> m_buildIndices;
    std::uint32_t m_nBuildVertexCount = 0;
    std::uint32_t m_nBuildIndexCount = 0;
    std::unique_ptr<std::uint8_t[]> m_pendingVertices;
    std::uint32_t m_nPendingVertexCount = 0;
    std::unique_ptr<std::uint16_t[]> m_pendingIndices;
    std::uint32_t m_nPendingIndexCount = 0;
    Box m_pendingBox;
    std::atomic<bool> m_bNewData{false};
    std::mutex m_geometryMutex;
    std::unique_ptr<std::uint8_t[]> m_currentVertices;
    std::uint32_t m_nCurrentVertexCount = 0;
    std::unique_ptr<std::uint16_t[]> m_currentIndices;
    std::uint32_t m_nCurrentIndexCount = 0;
    Box m_currentBox;
    bool m_bTexturesLoaded = false;
    std::int32_t m_nDistanceClass = 0;
    Texture* m_pLightMapTexture = nullptr;
    TerrainRenderable* m_pRenderable = nullptr;
};
}
