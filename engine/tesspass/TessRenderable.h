#pragma once

#include "engine/math/Vector4.h"
#include "engine/tesspass/TessSectionRenderable.h"
#include "engine/tesspass/TessVertexLayout.h"

#include <cstdint>

namespace ZEPH
{
// Block faces of one chunk section or one block model: quads of four 32-byte tess vertices
// (layout in TessVertexLayout.h). The chunk-section renderer uploads a section split into the
// quads seen from far away (buffer 0) and the whole section (buffer 1).
class TessRenderable : public TessSectionRenderable
{
public:
    static constexpr std::uint32_t VertexStride = TessVertexLayout::VertexStride;
    static constexpr std::uint32_t QuadBytes = 4 * VertexStride;

    TessRenderable() = default;
    TessRenderable(const TessRenderable&) = delete;
    TessRenderable& operator=(const TessRenderable&) = delete;

    // Takes a reference to the new texture, then drops the one to the previous texture.
    void setTexture(Texture* texture, std::int32_t kind);

    void beginPolygon();
    // Appends n quads (buffer 0 counts them all); reset empties the renderable and drops both
    // buffers whatever n is. Quads past the capacity are refused with a warning.
    void addQuads(std::uint32_t n, const void* quads, bool reset);
    // Buffer 0 of every quad at level 2; the array is freed.
    void endPolygon();
    // As endPolygon, but the array is kept with its count, the quads written into it zeroed.
    void endPolygonKeepData();
    // Buffer 1 of every quad and, while block-LOD culling is on, buffer 0 of the quads without
    // the far-cull mark; the array is freed.
    void endPolygonSplit();

    // The fourth second-colour component of every vertex, on 0..255.
    void setAlpha(float alpha);
    void setFrameColors(const Color* colors, std::size_t count);
    // The colour of the tick, cycling; white without colours.
    Color getFrameColor(std::int32_t tick) const;
    // (0, W / H, 0, v) of a vertical strip of square frames at the tick; zero without a texture
    // or while its size is unknown.
    Vector4 getUVAnimParams(std::int32_t tick) const;

    std::uint8_t getFlag() const { return m_nFlag; }
    void setFlag(std::uint8_t flag) { m_nFlag = flag; }

private:
    void makeFullBuffer();

    std::uint8_t m_nFlag = 0;
};
}
