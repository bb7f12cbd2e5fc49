/*
 * Holds what the terrain files say of one batch. The constructor sets defaults, readAttributes
 * overwrites those the scene file names, and readColours fills the vertex colours from the data
 * stream.
 */
#include "engine/terrain/TerrainBatch.h"

#include "engine/stream/DataStream.h"
#include "engine/util/StringUtil.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>

namespace ZEPH
{
namespace
{
// Has to stay equal to Terrain::DefaultTextureName, or the mask rule in readAttributes no longer
// recognises an unset terrain mask.
constexpr const char* kDefaultTexture = "defaultTex.tga";
}

TerrainBatch::TerrainBatch(Terrain* terrain, std::int16_t startColumn, std::int16_t startRow,
                           const String& defaultTexture)
    : m_nStartColumn(startColumn), m_nStartRow(startRow), m_pTerrain(terrain)
{
    m_layerNames.fill(defaultTexture);
    m_uvScales.fill(Vector4(2.0f, 2.0f, 2.0f, 2.0f));
}

TerrainBatch::~TerrainBatch() { releaseTextures(); }

void TerrainBatch::readAttributes(rapidxml::xml_node<char>* element, const String& terrainMask)
{
    static const char* const layers[LayerCount] = {"Layer1", "Layer2", "Layer3", "Layer4"};
    static const char* const scales[3] = {"UVScaleL1L2", "UVScaleL3L4", "UVScaleL5L6"};
    for (auto* attribute = element->first_attribute(); attribute != nullptr; attribute = attribute->next_attribute())
    {
        const char* name = attribute->name();
        const String value(attribute->value(), attribute->value_size());
        for (std::size_t i = 0; i < LayerCount; ++i)
            if (std::strcmp(name, layers[i]) == 0)
                m_layerNames[i] = value;
        for (std::size_t i = 0; i < 3; ++i)
            if (std::strcmp(name, scales[i]) == 0)
                m_uvScales[i] = StringUtil::ParseVec4(value);
        if (std::strcmp(name, "LightMapSize") == 0)
        {
            const Vector2 size = StringUtil::ParseVec2(value);
            m_lightMapSize[0] = size.x;
            m_lightMapSize[1] = size.y;
        }
    }
    // Runs after the loop because attributes come in any order and Layer1 may be the last. A
    // terrain mask still at the default name gives way to the batch's first layer.
    m_strMaskName = terrainMask == kDefaultTexture ? m_layerNames[0] : terrainMask;
}

void TerrainBatch::readColours(DataStream* stream, std::int32_t batchSize)
{
    // Edge vertices are included, so neighbouring batches each hold their own copy of a shared
    // edge: a batch size of 64 reads 65 x 65 colours, 16900 bytes.
    const std::size_t side = std::size_t(batchSize) + 1;
    m_colours.assign(side * side, VertexColour{});
    static_assert(sizeof(VertexColour) == 4);
    if (stream != nullptr)
        stream->read(m_colours.data(), m_colours.size() * sizeof(VertexColour));
}
}
