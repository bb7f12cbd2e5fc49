/*
 * Builds the table of projection directions with a tangent frame for each, and a lookup from
 * component signs to table entry. The constructor fills faces, edges and corners in that order,
 * then derives the lookup from the finished normals. The entry numbers are the values lookup
 * returns, so reordering the face or edge arrays changes their meaning.
 */
#include "logic/voxel/terrain/VoxelProjectionTable.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// Faces as (normal, tangent, bitangent).
const ZEPH::Vector3 FaceFrames[6][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},    {{0, -1, 0}, {0, 0, -1}, {-1, 0, 0}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},    {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};
// Indices into FaceFrames. Opposite faces are 0 and 1, 2 and 3, 4 and 5; without those three, 12
// of the 15 pairs remain.
constexpr int EdgeFaces[12][2] = {
    {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {3, 4}, {3, 5},
};

ZEPH::Vector3 normalisedDirection(ZEPH::Vector3 v)
{
    v.normalise();
    return v;
}

// The frame of an edge or corner direction whose face normals sum to s: the bitangent lies
// across the direction's horizontal part, the tangent is bitangent × normal.
void projectionFrame(const ZEPH::Vector3& s, ZEPH::Vector3& normal, ZEPH::Vector3& tangent, ZEPH::Vector3& bitangent)
{
    // For s = (1, 1, 0), n is (0.71, 0.71, 0), p becomes 1 and q 0. That gives bitangent (-0.71,
    // 0.71, 0) and tangent (0, 0, -1).
    const ZEPH::Vector3 n = normalisedDirection(s);
    const float a = n.y <= 0.0f ? -1.0f : 1.0f;
    const float b = n.y <= 0.0f ? 1.0f : -1.0f;
    float p = a * n.x;
    float q = b * n.z;
    const float length = std::sqrt(p * p + q * q);
    if (static_cast<double>(length) > 1e-8)
    {
        p /= length;
        q /= length;
    }
    const ZEPH::Vector3 c = normalisedDirection(ZEPH::Vector3(-n.y * p, n.x * p - n.z * q, n.y * q));
    const ZEPH::Vector3 d = normalisedDirection(ZEPH::Vector3(c.y * n.z - c.z * n.y, c.z * n.x - c.x * n.z, c.x * n.y - c.y * n.x));
    normal = n;
    tangent = d;
    bitangent = c;
}

// Built with the program, not on a first draw.
[[maybe_unused]] const VoxelProjectionTable& projectionTableBuiltAtStart = VoxelProjectionTable::get();
}

const VoxelProjectionTable& VoxelProjectionTable::get()
{
    // The constructor reads FaceFrames, so the namespace-scope reference that triggers the build
    // must stay below that array.
    static const VoxelProjectionTable table;
    return table;
}

VoxelProjectionTable::VoxelProjectionTable()
{
    std::size_t entry = 0;
    for (const auto& face : FaceFrames)
    {
        m_normals[entry] = face[0];
        m_tangents[entry] = face[1];
        m_bitangents[entry] = face[2];
        ++entry;
    }
    for (const auto& edge : EdgeFaces)
    {
        projectionFrame(FaceFrames[edge[0]][0] + FaceFrames[edge[1]][0], m_normals[entry], m_tangents[entry], m_bitangents[entry]);
        ++entry;
    }
    // i picks the x face, j the y face and k the z face; the corners become entries 18 to 25.
    for (int i = 0; i < 2; ++i)
        for (int j = 2; j < 4; ++j)
            for (int k = 4; k < 6; ++k)
            {
                projectionFrame(FaceFrames[i][0] + FaceFrames[j][0] + FaceFrames[k][0], m_normals[entry], m_tangents[entry],
                        m_bitangents[entry]);
                ++entry;
            }
    m_signLookup.fill(26);
    for (std::size_t i = 0; i < Entries; ++i)
    {
        const ZEPH::Vector3& n = m_normals[i];
        // The three sign classes form a base-3 index. The first edge, (0.71, 0.71, 0), has classes
        // 2, 2, 1, so cell 18 + 6 + 1 = 25 holds entry 6.
        m_signLookup[9 * sign_class(n.x) + 3 * sign_class(n.y) + sign_class(n.z)] = static_cast<std::uint8_t>(i);
    }
    // Cell 13 is 9 + 3 + 1, all components near zero. No direction fills it, so it would keep 26,
    // which is past the last entry.
    m_signLookup[13] = 0;
}
}
