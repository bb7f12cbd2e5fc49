#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class GPUBuffer;

// The water surface vertices of one block-world section for one texture key. The section
// renderer fills the CPU array between beginPolygon and endPolygon; endPolygon uploads it on
// the render thread through the engine's shared staging array. Drawing is the water renderer's.
class WaterRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // One vertex record, laid out by the water renderer.
    static constexpr std::uint32_t VertexBytes = 24;
    // Records of the staging array; an upload uses [capacity, capacity + count).
    static constexpr std::uint32_t StagingRecords = 6144;

    explicit WaterRenderable(std::uint8_t flag);
    ~WaterRenderable();
    WaterRenderable(const WaterRenderable&) = delete;
    WaterRenderable& operator=(const WaterRenderable&) = delete;

    // A zeroed CPU array of capacity records; the buffers of the last upload go.
    void beginPolygon();
    // Uploads the count records written and frees the CPU array; false, with no buffer made,
    // when they do not fit the staging array.
    bool endPolygon();
    void setKey(std::int32_t key) { m_nKey = key; }

    std::int32_t getKey() const { return m_nKey; }
    std::uint8_t* getVertices() const { return m_pVertices.get(); }
    GPUBuffer* getLodVertexBuffer() const { return m_pLodVertexBuffer.get(); }
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer.get(); }
    std::uint16_t getLodVertexCount() const { return m_nLodVertexCount; }
    std::uint16_t getVertexCount() const { return m_nVertexCount; }
    std::uint8_t getFlag() const { return m_nFlag; }

    std::int32_t state = 0;
    // The tess manager makes it with room for 2048.
    std::uint16_t capacity = 0;
    std::uint16_t count = 0;
    // The section's coordinates times 16.
    Vector3 origin{0.0f, 0.0f, 0.0f};

private:
    void releaseBuffers();

    std::int32_t m_nKey = 0;
    std::uint8_t m_nFlag;
    std::unique_ptr<std::uint8_t[]> m_pVertices;
    std::unique_ptr<GPUBuffer> m_pLodVertexBuffer;
    std::unique_ptr<GPUBuffer> m_pVertexBuffer;
    std::uint16_t m_nLodVertexCount = 0;
    std::uint16_t m_nVertexCount = 0;
};
}
