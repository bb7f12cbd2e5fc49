#pragma once

#include "engine/tesspass/TessSectionRenderable.h"

#include <cstdint>

namespace ZEPH
{
// The water surface of one chunk section. One 24-byte record is one quad: four vertices of one
// attribute "inPosition", three u16 each (bytes 0-5, 6-11, 12-17, 18-23), drawn as 4 x count
// vertices of 6 bytes. Buffer 1 holds the whole surface; buffer 0, made only while block-LOD
// culling is on, holds nothing, so a far water section draws nothing.
class WaterRenderable : public TessSectionRenderable
{
public:
    static constexpr std::uint32_t VertexStride = 6;
    static constexpr std::uint32_t QuadBytes = 4 * VertexStride;

    WaterRenderable() = default;
    WaterRenderable(const WaterRenderable&) = delete;
    WaterRenderable& operator=(const WaterRenderable&) = delete;

    void beginPolygon();
    void endPolygonSplit();
};
}
