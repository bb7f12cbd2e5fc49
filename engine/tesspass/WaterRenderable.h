#pragma once

#include "engine/tesspass/TessSectionRenderable.h"

#include <cstdint>

namespace ZEPH
{
// The water surface of one chunk section. One 24-byte record is one quad: four vertices of one
// attribute "inPosition", three u16 each (bytes 0-5, 6-11, 12-17, 18-23), drawn as 4 x count
// vertices of 6 bytes. Buffer 1 holds the whole surface; buffer 0, made only while block-LOD
// culling is on, holds nothing, so a far water section draws nothing. The upload goes through
// the engine's one staging array of StagingQuads records, at the range that starts at the
// renderable's capacity.
class WaterRenderable : public TessSectionRenderable
{
public:
    static constexpr std::uint32_t VertexStride = 6;
    static constexpr std::uint32_t QuadBytes = 4 * VertexStride;
    static constexpr std::uint32_t StagingQuads = 6144;

    WaterRenderable() = default;
    WaterRenderable(const WaterRenderable&) = delete;
    WaterRenderable& operator=(const WaterRenderable&) = delete;

    void beginPolygon();
    // Uploads the count quads written and frees the CPU array. False, with an error logged and
    // no buffer made, when capacity + count passes the staging array or count the capacity.
    bool endPolygonSplit();

    // The key the section renderer groups water renderables by.
    std::int32_t getKey() const { return m_nKey; }
    void setKey(std::int32_t key) { m_nKey = key; }

private:
    std::int32_t m_nKey = 0;
};
}
