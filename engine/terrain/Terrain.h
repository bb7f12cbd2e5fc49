#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainHeightDecode.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class btCollisionShape;

namespace rapidxml
{
template <class Ch>
class xml_node;
}

namespace ZEPH
{
class QDTerrainCollishShape;
class Scene;
class TerrainBatch;

// The height-map terrain of an engine scene: rows x columns square batches over one height
// grid, made by the scene while it reads its scene file and its "_Terrain.data". The game
// logic sees the shape it collides with and its extent in cells along x and z.
class Terrain : public TerrainData
{
public:
    static constexpr const char* DefaultTextureName = "defaultTex.tga";

    // Sizes from a scene file pass TerrainData::sizeProblem first.
    Terrain(Scene* scene, std::int32_t columns, std::int32_t rows, float gridSize, std::int32_t batchSize,
            float heightOffset);
    ~Terrain() override;

    // The scene file's "LayerScale" element and the "MaskTexture" and batch elements after it.
    void readSceneBatches(rapidxml::xml_node<char>* layerScale);
    void setDefaultTexture(const String& name);
    // The data file: heights, then each batch's colours; then the collision shape.
    void importData(DataStream& stream) override;
    // A flat terrain at the height offset, every colour (0, 0, 0, 128), no collision shape.
    void initWithoutData();
    // The surface height under (x, z) on the drawn triangles; outside, the minimum height.
    float getHeight(const Vector3& position) const;
    // Frees the batches and the heights; a physics world holding the shape must have let it go.
    void unload() override;

    // The terrain owns the shape: it reads the heights, which unload frees.
    virtual std::shared_ptr<btCollisionShape> getCollisionShape() const;
    virtual std::uint16_t getXExtent() const { return std::uint16_t(m_nWidth); }
    virtual std::uint16_t getZExtent() const { return std::uint16_t(m_nHeight); }

    void setRoughnessThreshold(float value) { m_fRoughnessThreshold = value; }
    void setTextureThreshold(float value) { m_fTextureThreshold = value; }
    void setTextureFarThreshold(float value) { m_fTextureFarThreshold = value; }
    void setDiffuseBoost(float value) { m_fDiffuseBoost = value; }
    float getRoughnessThreshold() const { return m_fRoughnessThreshold; }
    float getTextureThreshold() const { return m_fTextureThreshold; }
    float getTextureFarThreshold() const { return m_fTextureFarThreshold; }
    float getDiffuseBoost() const { return m_fDiffuseBoost; }
    // Written once by the loader thread's first pass, read by the main thread's queries.
    void setMinHeight(float value) { m_fMinHeight.store(value, std::memory_order_release); }
    float getMinHeight() const { return m_fMinHeight.load(std::memory_order_acquire); }
    float getMaxHeight() const { return m_fMaxHeight; }
    const String& getDefaultTexture() const { return m_strDefaultTexture; }
    const String& getMaskTexture() const { return m_strMaskTexture; }
    const std::vector<TerrainBatch*>& getBatches() const { return m_batches; }
    TerrainBatch* getBatch(std::int32_t row, std::int32_t column) const
    {
        return m_batches[std::size_t(row) * std::size_t(m_nColumns) + std::size_t(column)];
    }
    const std::map<String, float>& getLayerScales() const { return m_layerScales; }
    // Three floats a sample, row-major like the heights; null until the heights are read.
    const float* getSampleNormals() const { return m_pSampleNormals.get(); }
    bool isUpdatePending() const { return m_bUpdatePending; }
    bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool on) { m_bEnabled = on; }
    std::int16_t getLeafSize() const { return m_nLeafSize; }
    std::int16_t getLevelCount() const { return m_nLevelCount; }
    const float* getLodDistancesSquared() const { return m_lodDistancesSquared; }
    float getMoveThresholdSquared() const { return m_fMoveThresholdSquared; }
    Scene* getScene() const { return m_pScene; }
    const Box& getBoundingBox() const { return m_boundingBox; }

private:
    void computeSampleNormals();
    void readBatchColours(DataStream* stream);
    void releaseBatches();

    std::shared_ptr<QDTerrainCollishShape> m_pCollisionShape;
    bool m_bEnabled = true;
    bool m_bLodEnabled = false;
    std::int16_t m_nLeafSize = 16;
    std::int16_t m_nLevelCount = 5;
    std::int16_t m_nMaxLevelStep = 1;
    float m_fMaxHeight = 0.0f;
    std::atomic<float> m_fMinHeight{0.0f};
    float m_fTextureFarThreshold = 1.25f;
    float m_fTextureThreshold = 0.5f;
    float m_fRoughnessThreshold = 0.1f;
    float m_lodDistancesSquared[3] = {900.0f, 3600.0f, 250000.0f};
    float m_fMoveThresholdSquared = 100.0f;
    Vector3 m_lastViewPosition{0.0f, 0.0f, 0.0f};
    bool m_bUpdatePending = false;
    Scene* m_pScene;
    std::unique_ptr<float[]> m_pSampleNormals;
    Box m_boundingBox;
    String m_strDefaultTexture = DefaultTextureName;
    String m_strMaskTexture = DefaultTextureName;
    std::vector<TerrainBatch*> m_batches;
    std::map<String, float> m_layerScales;
    float m_fDiffuseBoost = 1.0f;
    bool m_bFirstPassDone = false;
};

// Inlined into its callers: the ocean and the ground query ask it for many points a frame,
// and the call alone costs a tenth of a query.
[[gnu::always_inline]] inline float Terrain::getHeight(const Vector3& position) const
{
    if (m_pHeights == nullptr)
        return getMinHeight();
    const float x = position.x / m_fGridSize;
    const float z = position.z / m_fGridSize;
    // Written so that NaN lands outside as well.
    if (!(x >= 0.0f && z >= 0.0f && x <= float(m_nWidth) && z <= float(m_nHeight)))
        return getMinHeight();
    const std::int32_t c = std::int32_t(x);
    const std::int32_t r = std::int32_t(z);
    if (c == m_nWidth || r == m_nHeight)
        return getDecodedHeight(c, r);
    const float fx = x - float(c);
    const float fz = z - float(r);
    const std::size_t stride = std::size_t(m_nWidth) + 1;
    const std::uint16_t* row = m_pHeights.get() + std::size_t(r) * stride + std::size_t(c);
    // The two triangles either side of the diagonal from (c, r) to (c + 1, r + 1), as drawn:
    // above it (fz > fx) the plane through (c, r + 1), below it the one through (c + 1, r).
    // Chosen without a branch, which random queries would mispredict half the time.
    const std::size_t above = fz > fx ? 1 : 0;
    const float weight = float(above);
    const float h00 = decodeHeight(row[0], m_fHeightOffset);
    const float h11 = decodeHeight(row[stride + 1], m_fHeightOffset);
    const float side = decodeHeight(row[1 + above * (stride - 1)], m_fHeightOffset);
    const float along = fx + weight * (fz - fx);
    const float across = fz + weight * (fx - fz);
    return h00 + along * (side - h00) + across * (h11 - side);
}
}
