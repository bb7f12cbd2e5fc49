#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// The occluder mesh of one block section: axis-aligned quads of byte-precision corners.
//
// Vertex, 5 bytes:
//   offset  type   field
//   0       int8   x in section-local block units (0..16)
//   1       int8   y, likewise
//   2       int8   z, likewise
//   3       uint8  zero
//   4       uint8  face type of the quad: 0 -X, 1 +X, 2 -Z, 3 +Z, 4 +Y, 5 -Y
//
// A quad is four consecutive vertices; the quad list holds the index of each quad's first
// vertex. The section position says which section the mesh was built for, so a reader can
// refuse a mesh that belongs to a section the slot held before.
class TessRasterize : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum FaceType : std::uint8_t
    {
        FaceNegX = 0,
        FacePosX = 1,
        FaceNegZ = 2,
        FacePosZ = 3,
        FacePosY = 4,
        FaceNegY = 5,
    };

    struct Vertex
    {
        std::int8_t x;
        std::int8_t y;
        std::int8_t z;
        std::uint8_t zero;
        std::uint8_t faceType;
    };
    static_assert(sizeof(Vertex) == 5);

    struct Corner
    {
        float x;
        float y;
        float z;
    };

    // Each coordinate becomes the nearest integer (value + 0.5, truncated).
    void addQuad(const Corner& c0, const Corner& c1, const Corner& c2, const Corner& c3, std::uint8_t faceType);
    void reset();

    const std::vector<Vertex>& getVertices() const { return m_vertices; }
    const std::vector<std::uint16_t>& getQuads() const { return m_quads; }

    void setSectionPosition(std::int32_t x, std::int32_t y, std::int32_t z)
    {
        m_nSectionX = x;
        m_nSectionY = y;
        m_nSectionZ = z;
    }
    bool isBuiltFor(std::int32_t x, std::int32_t y, std::int32_t z) const
    {
        return m_nSectionX == x && m_nSectionY == y && m_nSectionZ == z;
    }

private:
    std::vector<Vertex> m_vertices;
    std::vector<std::uint16_t> m_quads;
    std::int32_t m_nSectionX = 0;
    std::int32_t m_nSectionY = 0;
    std::int32_t m_nSectionZ = 0;
};
}
