// A normal per sample, kept for drawing: the normalised sum of the unit normals of the six
// triangles around the sample in the drawn diagonal pattern, neighbours one unit apart and
// their indices clamped to the grid.
#include "engine/terrain/Terrain.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// The unit normal of a plane of slopes gx along x and gz along z.
void addUnitNormal(float gx, float gz, float (&sum)[3])
{
    const float length = std::sqrt(gx * gx + 1.0f + gz * gz);
    sum[0] -= gx / length;
    sum[1] += 1.0f / length;
    sum[2] -= gz / length;
}
}

void Terrain::computeSampleNormals()
{
    if (m_pSampleNormals == nullptr || m_pHeights == nullptr)
        return;
    const std::int32_t width = m_nWidth;
    const std::int32_t height = m_nHeight;
    for (std::int32_t z = 0; z <= height; ++z)
    {
        const std::int32_t zm = std::max(z - 1, 0);
        const std::int32_t zp = std::min(z + 1, height);
        for (std::int32_t x = 0; x <= width; ++x)
        {
            const std::int32_t xm = std::max(x - 1, 0);
            const std::int32_t xp = std::min(x + 1, width);
            const auto h = [&](std::int32_t column, std::int32_t row) { return getDecodedHeight(column, row); };
            const float centre = h(x, z);
            const float left = h(xm, z), right = h(xp, z), back = h(x, zm), front = h(x, zp);
            const float backLeft = h(xm, zm), frontRight = h(xp, zp);
            float sum[3] = {0.0f, 0.0f, 0.0f};
            // Cell (x - 1, z - 1): both halves touch the sample.
            addUnitNormal(centre - left, left - backLeft, sum);
            addUnitNormal(back - backLeft, centre - back, sum);
            // Cell (x, z - 1): the half through (x, z - 1), (x, z) and (x + 1, z).
            addUnitNormal(right - centre, centre - back, sum);
            // Cell (x, z): both halves.
            addUnitNormal(frontRight - front, front - centre, sum);
            addUnitNormal(right - centre, frontRight - right, sum);
            // Cell (x - 1, z): the half through (x - 1, z), (x, z + 1) and (x, z).
            addUnitNormal(centre - left, front - centre, sum);
            const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            const float scale = length < 1e-8f ? 1.0f : 1.0f / length;
            float* normal = &m_pSampleNormals[(std::size_t(z) * (std::size_t(width) + 1) + std::size_t(x)) * 3];
            normal[0] = sum[0] * scale;
            normal[1] = sum[1] * scale;
            normal[2] = sum[2] * scale;
        }
    }
}
}
