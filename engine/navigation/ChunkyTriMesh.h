#pragma once

#include <cstdint>
#include <vector>

namespace ZEPH
{
class NavigationGeometry;

// The geometry's triangles grouped into chunks of nearby triangles on X and Z, so a tile
// rasterises only the triangles near it. Chunks are made by halving the triangles at the median
// of their centres along the wider axis until each holds at most kChunkTriangles.
class ChunkyTriMesh
{
public:
    static constexpr std::int32_t kChunkTriangles = 256;

    struct Chunk
    {
        float minX, minZ, maxX, maxZ;
        std::vector<std::int32_t> triangles; // vertex index triples
    };

    // False for a geometry without triangles or with an index beyond its vertices.
    bool build(const NavigationGeometry& geometry);
    // Indices of up to maxChunks chunks whose rectangles overlap [minX, maxX] × [minZ, maxZ].
    std::int32_t overlappingChunks(float minX, float minZ, float maxX, float maxZ, std::int32_t* chunks,
                                   std::int32_t maxChunks) const;
    const Chunk& getChunk(std::int32_t index) const { return m_chunks[static_cast<std::size_t>(index)]; }
    std::int32_t getMaxTrianglesPerChunk() const { return m_nMaxTriangles; }

private:
    struct Centre
    {
        float x, z;
        std::int32_t triangle;
    };
    void split(const NavigationGeometry& geometry, Centre* first, Centre* last);

    std::vector<Chunk> m_chunks;
    std::int32_t m_nMaxTriangles = 0;
};
}
