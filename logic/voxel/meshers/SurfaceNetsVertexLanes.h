#pragma once

#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON
{
// What a triangle's keeping asks of each vertex, a bit each: the cell is off the block's outer
// ring, the vertex is water, and its coordinate on an axis lies in [1, 2), the layer that
// belongs to the neighbouring block.
inline constexpr std::uint8_t SurfaceNetsPlaceInterior = 1;
inline constexpr std::uint8_t SurfaceNetsPlaceWater = 2;
inline constexpr std::uint8_t SurfaceNetsPlaceFirstLayerX = 4;

// A vertex as x, y and z in the first three lanes of one vector and 0 in the fourth: a lane does
// what the component would.
using SurfaceNetsPoint = float __attribute__((vector_size(16)));

// The surface-nets vertices of a build, one array a value, so that many vertices are placed at
// once, one a SIMD lane; each lane does the operations of one vertex in its order, so the floats
// are those of a vertex placed alone.
class SurfaceNetsVertexLanes
{
public:
    // Begins a build of at most the given number of vertices (its block's cells); the arrays
    // keep their size between builds.
    void start(std::size_t cells);
    // A cell's corner bytes four a word, corners 0, 3, 1, 2 in the low word and 4, 7, 5, 6 in
    // the high one: two 16-bit loads a word, since corners 0 and 3 lie side by side.
    void add(std::uint32_t distancesLow, std::uint32_t distancesHigh, std::uint32_t classesLow,
             std::uint32_t classesHigh, std::uint16_t mask, std::uint8_t kind, std::int32_t x, std::int32_t y,
             std::int32_t z)
    {
        const std::size_t i = m_nCount++;
        m_distancesLow[i] = distancesLow;
        m_distancesHigh[i] = distancesHigh;
        m_classesLow[i] = classesLow;
        m_classesHigh[i] = classesHigh;
        m_masks[i] = mask;
        m_kinds[i] = kind;
        m_cells[0][i] = x;
        m_cells[1][i] = y;
        m_cells[2][i] = z;
    }

    // The mean of each vertex's crossings on the edges of its mask, relative to its cell.
    void placeMeans();
    std::int32_t cellAt(std::size_t i, int axis) const { return m_cells[static_cast<std::size_t>(axis)][i]; }
    // The mean of vertex i, to be shaped in place between placeMeans and placeVertices.
    float& meanAt(std::size_t i, int axis) { return m_means[static_cast<std::size_t>(axis)][i]; }
    // Each vertex's position from its (shaped) mean, also as a point, and its place bits; sizes
    // are the block's.
    void placeVertices(const std::int32_t (&sizes)[3], ZEPH::Vector3* positions, SurfaceNetsPoint* points,
                       std::uint8_t* places);

private:
    // Pads every array to whole lane groups with cells that mesh nothing.
    void pad();

    std::size_t m_nCount = 0;
    std::vector<std::uint32_t> m_distancesLow;
    std::vector<std::uint32_t> m_distancesHigh;
    std::vector<std::uint32_t> m_classesLow;
    std::vector<std::uint32_t> m_classesHigh;
    std::vector<std::uint32_t> m_masks;
    std::vector<std::int32_t> m_kinds;
    std::vector<std::int32_t> m_cells[3];
    std::vector<float> m_means[3];
    std::vector<std::int32_t> m_places;
};
}
