#pragma once

#include "engine/math/Box.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"

#include <memory>

#include <cstdint>
#include <vector>

namespace ZEPH
{
class DataStream;
class GPUBuffer;
class Scene;

// The grass of one zone: its records widened to 60-byte vertices at three detail levels on the
// stream thread, and the GPU buffers of the level drawn, made on the main thread.
class GrassRenderer : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::uint32_t RecordBytes = 368;
    static constexpr std::uint32_t VerticesPerRecord = 10;
    static constexpr std::uint32_t VertexBytes = 60;
    static constexpr std::uint32_t IndicesPerRecord = 24;
    static constexpr std::uint32_t BufferUsage = 4;
    // The scene manager's grass quality: the cap of every level built.
    static constexpr std::int32_t GrassQuality = 0;

    GrassRenderer() = default;
    virtual ~GrassRenderer();
    GrassRenderer(const GrassRenderer&) = delete;
    GrassRenderer& operator=(const GrassRenderer&) = delete;

    // The two materials and render inputs; the texture and texture scale are the scene's.
    void initialize(const Scene* scene);
    void setHeightOffset(float offset) { m_fHeightOffset = offset; }
    // Reads and widens the block's records; false, with nothing kept, for a short or
    // inconsistent block.
    bool loadRecords(DataStream& stream, std::uint32_t count);
    // The level's buffers (capped by the grass quality) replace the previous ones.
    void buildBuffers(std::uint32_t count, std::int32_t wantedLevel);
    void destroyBuffers();
    // Root timer milliseconds; the wind repeats every 0x4000000 ms.
    void updateWindTime(std::uint64_t milliseconds);
    // Queues the built level in "SkinnedMeshSpecial" when the bounds meet the main camera's
    // frustum.
    void queue();

    struct Level
    {
        std::vector<std::uint8_t> vertices;
        std::vector<std::uint16_t> indices;
        std::uint32_t vertexCount() const { return std::uint32_t(vertices.size() / VertexBytes); }
    };
    // 0 low, 1 medium, 2 full.
    const Level& getLevel(std::int32_t detail) const { return m_levels[detail]; }
    std::uint32_t getLowRecordCount() const { return m_nLowRecordCount; }
    const Box& getBounds() const { return m_bounds; }
    // The level the buffers hold, -1 for none.
    std::int32_t getBuiltLevel() const { return m_nBuiltLevel; }
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer; }
    GPUBuffer* getIndexBuffer() const { return m_pIndexBuffer; }
    std::uint32_t getDrawVertexCount() const { return m_nDrawVertices; }
    std::uint32_t getDrawIndexCount() const { return m_nDrawIndices; }
    const float* getWindPosition() const { return m_windPosition; }
    const float* getWindParam() const { return m_windParam; }
    const float* getWindSpeed() const { return m_windSpeed; }
    Material* getHighMaterial() const { return m_pHighMaterial.get(); }
    Material* getLowMaterial() const { return m_pLowMaterial.get(); }
    // The renderable of the built level; null before a level is built.
    Renderable* getCurrentRenderable() const { return m_pCurrent; }

private:
    bool readRecords(DataStream& stream, std::uint32_t count);
    void buildReducedLevels(std::uint32_t count);
    void releaseGpuBuffers();
    Ref<Material> makeMaterial(const char* name, const char* program, bool high, const Scene* scene);
    void setupRenderable(Renderable& renderable, std::unique_ptr<RenderInput>& input, Material* material);

    Ref<Material> m_pHighMaterial;
    Ref<Material> m_pLowMaterial;
    Renderable m_highRenderable{nullptr};
    Renderable m_lowRenderable{nullptr};
    std::unique_ptr<RenderInput> m_pHighInput;
    std::unique_ptr<RenderInput> m_pLowInput;
    Renderable* m_pCurrent = nullptr;
    GPUBuffer* m_pVertexBuffer = nullptr;
    GPUBuffer* m_pIndexBuffer = nullptr;
    Level m_levels[3];
    std::uint32_t m_nLowRecordCount = 0;
    std::int32_t m_nBuiltLevel = -1;
    std::uint32_t m_nDrawVertices = 0;
    std::uint32_t m_nDrawIndices = 0;
    float m_windPosition[4] = {2000.0f, 0.0f, 2000.0f, 0.3f};
    float m_windParam[4] = {5.0f, 0.0f, 2.0f, 1.0f};
    float m_windSpeed[3] = {0.2f, 0.2f, 0.2f};
    Box m_bounds;
    float m_fHeightOffset = 0.0f;
};
}
