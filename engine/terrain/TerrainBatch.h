#pragma once

#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <array>
#include <cstdint>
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

private:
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
};
}
