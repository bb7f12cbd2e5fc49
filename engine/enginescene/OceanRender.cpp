#include "engine/enginescene/OceanRender.h"

#include "engine/terrain/Terrain.h"

namespace ZEPH
{
float OceanRender::depthOver(const Terrain* terrain, float x, float y, float z) const
{
    if (terrain == nullptr || !(x > 0.0f) || !(z > 0.0f))
        return NoGroundDepth;
    const float cell = terrain->getGridSize();
    if (!(x < float(terrain->getXExtent()) * cell) || !(z < float(terrain->getZExtent()) * cell))
        return NoGroundDepth;
    const float ground = terrain->getHeight(Vector3(x, y, z));
    return ground <= y ? y - ground : 0.0f;
}

bool OceanRender::buildGrid(const Vector3& origin, std::uint32_t halfCount, const Terrain* terrain)
{
    m_origin = origin;
    freeCpuArrays();
    const std::uint32_t cells = 2 * halfCount;
    waveParam[0] = waveParam[1] = cells != 0 ? 1.0f / float(cells) : 0.0f;
    m_nVerticesPerSide = cells + 1;
    m_nVertexCount = m_nVerticesPerSide * m_nVerticesPerSide;
    m_nIndexCount = cells * cells * 6;
    m_vertices.resize(m_nVertexCount);
    m_indices.resize(m_nIndexCount);
    m_worldBox.setEmpty();
    m_localBox.setEmpty();

    const std::uint32_t n = m_nVerticesPerSide;
    const float start = -float(halfCount) * gridSize;
    Vertex* out = m_vertices.data();
    for (std::uint32_t r = 0; r < n; ++r)
    {
        const float z = float(r) * gridSize + start + origin.z;
        for (std::uint32_t i = 0; i < n; ++i, ++out)
        {
            const float x = float(i) * gridSize + start + origin.x;
            *out = Vertex{x, origin.y, z, depthOver(terrain, x, origin.y, z)};
        }
    }
    if (m_nVertexCount != 0)
    {
        const Vertex& first = m_vertices.front();
        const Vertex& last = m_vertices.back();
        // Opposite corners even for a negative grid size.
        m_worldBox.mergePoint(Vector3(first.x, origin.y, first.z));
        m_worldBox.mergePoint(Vector3(last.x, origin.y, last.z));
        m_worldBox.vMin.y -= 0.1f;
        m_worldBox.vMax.y += 0.1f;
        m_localBox.setExtents(m_worldBox.vMin - origin, m_worldBox.vMax - origin);
    }

    std::uint16_t* index = m_indices.data();
    for (std::uint32_t r = 1; r <= cells; ++r)
        for (std::uint32_t j = 1; j <= cells; ++j)
        {
            const std::uint32_t m = r * n + j;
            const std::uint32_t a = m - n - 1;
            *index++ = std::uint16_t(a);
            *index++ = std::uint16_t(a + 1);
            *index++ = std::uint16_t(m);
            *index++ = std::uint16_t(a);
            *index++ = std::uint16_t(m);
            *index++ = std::uint16_t(m - 1);
        }
    return true;
}

void OceanRender::freeCpuArrays()
{
    m_vertices = {};
    m_indices = {};
}
}
