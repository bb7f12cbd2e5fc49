/*
 * Turns a triangle list into chunks that can be searched by rectangle. build checks each index and
 * reduces each triangle to a centre, split reorders that one centre array in place and recurses on
 * its two halves, and a small enough range becomes a chunk. overlappingChunks scans the finished
 * chunks in order, so the indices it gives hold until the next build.
 */
#include "engine/navigation/ChunkyTriMesh.h"

#include "engine/navigation/NavigationGeometry.h"

#include <algorithm>
#include <limits>

namespace ZEPH
{
bool ChunkyTriMesh::build(const NavigationGeometry& geometry)
{
    // Cleared before any check, so a refused geometry leaves no chunks of the previous one behind.
    m_chunks.clear();
    m_nMaxTriangles = 0;
    const std::int32_t count = geometry.getTriangleCount();
    const std::int32_t vertexCount = geometry.getVertexCount();
    if (count <= 0)
        return false;
    const std::int32_t* indices = geometry.getTriangles();
    const Vector3* vertices = geometry.getVertexArray();
    std::vector<Centre> centres(static_cast<std::size_t>(count));
    for (std::int32_t t = 0; t < count; ++t)
    {
        Centre& centre = centres[static_cast<std::size_t>(t)];
        centre = {0.0f, 0.0f, t};
        for (int k = 0; k < 3; ++k)
        {
            // split reads the vertices through these same indices without testing them again.
            const std::int32_t index = indices[t * 3 + k];
            if (index < 0 || index >= vertexCount)
                return false;
            centre.x += vertices[index].x / 3.0f;
            centre.z += vertices[index].z / 3.0f;
        }
    }
    split(geometry, centres.data(), centres.data() + centres.size());
    return true;
}

void ChunkyTriMesh::split(const NavigationGeometry& geometry, Centre* first, Centre* last)
{
    const std::ptrdiff_t count = last - first;
    if (count > kChunkTriangles)
    {
        float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
        for (const Centre* c = first; c != last; ++c)
        {
            minX = std::min(minX, c->x);
            maxX = std::max(maxX, c->x);
            minZ = std::min(minZ, c->z);
            maxZ = std::max(maxZ, c->z);
        }
        const bool alongX = maxX - minX >= maxZ - minZ;
        // Halving by count, not by position, leaves neither side empty, so the recursion ends even
        // when all centres coincide: 600 triangles become 300 and 300, then four chunks of 150.
        Centre* middle = first + count / 2;
        // Only the partition about the middle matters; neither half needs to be sorted.
        std::nth_element(first, middle, last, [alongX](const Centre& a, const Centre& b)
                         { return alongX ? a.x < b.x : a.z < b.z; });
        split(geometry, first, middle);
        split(geometry, middle, last);
        return;
    }
    // The rectangle starts inverted and grows over whole triangles, not centres, so neighbouring
    // chunks may overlap.
    Chunk chunk{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), {}};
    chunk.triangles.reserve(static_cast<std::size_t>(count * 3));
    const std::int32_t* indices = geometry.getTriangles();
    const Vector3* vertices = geometry.getVertexArray();
    for (const Centre* c = first; c != last; ++c)
        for (int k = 0; k < 3; ++k)
        {
            const std::int32_t index = indices[c->triangle * 3 + k];
            chunk.triangles.push_back(index);
            chunk.minX = std::min(chunk.minX, vertices[index].x);
            chunk.maxX = std::max(chunk.maxX, vertices[index].x);
            chunk.minZ = std::min(chunk.minZ, vertices[index].z);
            chunk.maxZ = std::max(chunk.maxZ, vertices[index].z);
        }
    m_nMaxTriangles = std::max(m_nMaxTriangles, static_cast<std::int32_t>(count));
    m_chunks.push_back(std::move(chunk));
}

std::int32_t ChunkyTriMesh::overlappingChunks(float minX, float minZ, float maxX, float maxZ, std::int32_t* chunks,
                                              std::int32_t maxChunks) const
{
    std::int32_t found = 0;
    // A result equal to maxChunks may mean that further chunks overlap too.
    for (std::size_t i = 0; i < m_chunks.size() && found < maxChunks; ++i)
    {
        const Chunk& chunk = m_chunks[i];
        if (chunk.minX <= maxX && chunk.maxX >= minX && chunk.minZ <= maxZ && chunk.maxZ >= minZ)
            chunks[found++] = static_cast<std::int32_t>(i);
    }
    return found;
}
}
