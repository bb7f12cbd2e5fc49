#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
// Far blocks of one solid colour: quads of four 12-byte vertices (three floats, "inPosition"),
// 48 bytes a quad, in an array the renderable owns. Owners write the quads and raise the count
// within the capacity, then mark the pure-colour pass dirty; the pass merges and draws them.
class PureColorBlockRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::uint32_t VertexStride = 12;
    static constexpr std::uint32_t BlockBytes = 4 * VertexStride;

    PureColorBlockRenderable() = default;
    ~PureColorBlockRenderable();
    PureColorBlockRenderable(const PureColorBlockRenderable&) = delete;
    PureColorBlockRenderable& operator=(const PureColorBlockRenderable&) = delete;

    // Capacity n, count 0; takes effect at the next begin call.
    void setMaxQuads(std::uint32_t n);
    // A fresh zeroed array of capacity quads (any previous one is freed), none of them used.
    void beginPolygon();
    void destroy();

    std::uint16_t getCapacity() const { return m_nCapacity; }
    std::uint16_t getCount() const { return m_nCount; }
    // At most the capacity.
    void setCount(std::uint32_t count);
    std::uint8_t* getBlocks() const { return m_pBlocks; }

private:
    std::uint16_t m_nCapacity = 0;
    std::uint16_t m_nCount = 0;
    std::uint8_t* m_pBlocks = nullptr;
};
}
