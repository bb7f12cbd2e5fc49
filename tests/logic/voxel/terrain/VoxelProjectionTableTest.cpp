/*
 * Checks the table of 26 projection directions and the lookup that leads from a direction's signs
 * to its entry. Expected normals are built from sums of face normals, so the order of the entries
 * is tested along with their values. Tangents and bitangents are compared outright for the faces,
 * and by their geometry plus three worked entries for the rest.
 */
#include "logic/voxel/terrain/VoxelProjectionTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace QUADRON
{
namespace
{
using ZEPH::Vector3;

void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

constexpr float H = 0.70710678f;

TEST(VoxelProjectionTable, FacesEdgesAndCornersInTheirOrder)
{
    const VoxelProjectionTable& table = VoxelProjectionTable::get();
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {0, 0, -1}, {-1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
    };
    for (std::size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.m_normals[i], faces[i][0]);
        EXPECT_EQ(table.m_tangents[i], faces[i][1]);
        EXPECT_EQ(table.m_bitangents[i], faces[i][2]);
    }
    // Pairs of face indices; opposite faces such as 0 and 1 would add up to zero and are left out.
    const int edges[12][2] = {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {3, 4}, {3, 5}};
    std::vector<Vector3> sums;
    for (const auto& edge : edges)
        sums.push_back(faces[edge[0]][0] + faces[edge[1]][0]);
    for (int i = 0; i < 2; ++i)
        for (int j = 2; j < 4; ++j)
            for (int k = 4; k < 6; ++k)
                sums.push_back(faces[i][0] + faces[j][0] + faces[k][0]);
    ASSERT_EQ(sums.size(), 20u);
    for (std::size_t e = 0; e < sums.size(); ++e)
    {
        // Edges and corners follow the 6 faces, so sum 0 belongs to entry 6 and sum 19 to entry
        // 25.
        const std::size_t i = e + 6;
        SCOPED_TRACE(i);
        const Vector3& n = table.m_normals[i];
        const Vector3& t = table.m_tangents[i];
        const Vector3& b = table.m_bitangents[i];
        expectNear(n, sums[e].normalisedCopy());
        // An orthonormal frame whose tangent is bitangent × normal.
        EXPECT_NEAR(t.length(), 1.0f, 1e-5f);
        EXPECT_NEAR(b.length(), 1.0f, 1e-5f);
        EXPECT_NEAR(b.dot(n), 0.0f, 1e-5f);
        expectNear(t, b.cross(n));
    }
    // Worked through the recipe by hand: an upper edge, a lower edge, a lower corner.
    expectNear(table.m_tangents[6], {0, 0, -1});
    expectNear(table.m_bitangents[6], {-H, H, 0});
    expectNear(table.m_tangents[9], {H, 0, H});
    expectNear(table.m_bitangents[9], {0, -1, 0});
    // Entry 25 is the last corner, from faces 1, 3 and 5, so its normal points along (-1, -1, -1).
    expectNear(table.m_tangents[25], {H, 0, -H});
    expectNear(table.m_bitangents[25], {0.40824829f, -0.81649658f, 0.40824829f});
}

TEST(VoxelProjectionTable, TheSignLookupFindsEveryEntryAndZeroForNothing)
{
    const VoxelProjectionTable& table = VoxelProjectionTable::get();
    for (std::size_t i = 0; i < VoxelProjectionTable::Entries; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.lookup(table.m_normals[i]), i);
        // Length must not matter: a corner's components shrink to about 0.00058, still beyond the
        // 0.0001 up to which a component counts as zero.
        EXPECT_EQ(table.lookup(table.m_normals[i] * 0.001f), i);
    }
    // Class 1 on all three axes gives 1 + 3 + 9 = 13, the direction without length, which yields 0
    // just as face 0 does.
    EXPECT_EQ(table.m_signLookup[13], 0);
    for (std::uint8_t entry : table.m_signLookup)
        EXPECT_LT(entry, 26);
    EXPECT_EQ(VoxelProjectionTable::sign_class(-0.0001f), 1u);
    EXPECT_EQ(VoxelProjectionTable::sign_class(-0.00011f), 0u);
    EXPECT_EQ(VoxelProjectionTable::sign_class(0.00011f), 2u);
}
}
}
