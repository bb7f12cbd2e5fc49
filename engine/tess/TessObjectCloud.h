#pragma once

#include "engine/tess/TessObject.h"

#include <vector>

namespace ZEPH
{
// The block-style cloud layer: coloured quads kept in subsets of 2048, each with its own GPU
// buffer that a rebuild rewrites rather than recreates.
class TessObject_Cloud : public TessObject
{
public:
    static constexpr std::uint16_t VertexSize = 16;
    static constexpr std::uint32_t SubsetQuads = 2048;
    static constexpr std::uint32_t LayerCapacity = 65536;

    struct Subset
    {
        GPUBuffer* vertexBuffer = nullptr;
        std::unique_ptr<std::uint8_t[]> vertices;
        std::int32_t quadCount = 0;
    };

    TessObject_Cloud(TessManager* owner, const String& name);
    ~TessObject_Cloud() override;

    // Solid, depth-tested and depth-writing, one draw a subset.
    void render(Renderer& renderer) override;
    // Empties the subsets, keeping their buffers.
    void beginPolygon() override;
    void writeQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) override;
    // Four bytes a corner in memory order (red first), for the quad added last.
    void setQuadColors(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) override;
    void endPolygon() override;
    void initMaterial() override;
    std::uint16_t getVertexSize() override { return m_nVertexSize = VertexSize; }

    const std::vector<Subset>& getSubsets() const { return m_subsets; }

private:
    std::vector<Subset> m_subsets;
    // The subset the last quad went to.
    Subset* m_pLastSubset = nullptr;
};
}
