/*
 * Checks the mesh that SectionRasterizeBuilder writes into a TessRasterize against a plain count
 * of exposed cube faces. The tests mark cells opaque, call build and then read the mesh's quads;
 * unitFacesOf breaks merged quads back into unit faces, so coverage can be compared whatever the
 * merging. exposedFaces reads the builder's own grid after build, so the comparison needs a build
 * that leaves the opaque cells in place. Further tests pin what coverage does not show: the order
 * of slices and corners, and which runs merge into one quad.
 */
#include "client/render/section/SectionRasterizeBuilder.h"
#include "engine/tessrasterize/TessRasterize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <tuple>
#include <vector>

using QUADRON::SectionRasterizeBuilder;
using ZEPH::TessRasterize;

namespace
{
// A unit face: the cell it belongs to and the face type.
using UnitFace = std::tuple<int, int, int, int>;

// Indexed by face type: 0 and 1 step to -x and +x, 2 and 3 to -z and +z, but 4 is +y and 5 is -y,
// so the y pair has its positive side first. unitFacesOf decodes the same numbering.
constexpr int kSteps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}};

// The faces of opaque cubes inside the section that touch a non-opaque cell, by definition.
std::map<UnitFace, int> exposedFaces(const SectionRasterizeBuilder& grid)
{
    std::map<UnitFace, int> faces;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z)
            {
                if (!grid.isOpaque(x, y, z))
                    continue;
                // For a cell on the section's edge the step leads to -1 or 16, a border cell of
                // the grid, so a neighbouring section's cube hides the face here too.
                for (int type = 0; type < 6; ++type)
                    if (!grid.isOpaque(x + kSteps[type][0], y + kSteps[type][1], z + kSteps[type][2]))
                        faces[{x, y, z, type}] = 1;
            }
    return faces;
}

// Every quad of the mesh broken into the unit faces it covers, counted.
std::map<UnitFace, int> unitFacesOf(const TessRasterize& mesh)
{
    std::map<UnitFace, int> faces;
    const auto& vertices = mesh.getVertices();
    // An entry of getQuads is the index of the quad's first vertex; its other three corners are
    // the vertices that follow.
    for (const std::uint16_t first : mesh.getQuads())
    {
        int lo[3] = {99, 99, 99};
        int hi[3] = {-99, -99, -99};
        for (int k = 0; k < 4; ++k)
        {
            const int c[3] = {vertices[first + k].x, vertices[first + k].y, vertices[first + k].z};
            for (int a = 0; a < 3; ++a)
            {
                lo[a] = std::min(lo[a], c[a]);
                hi[a] = std::max(hi[a], c[a]);
            }
        }
        const int type = vertices[first].faceType;
        const int normalAxis = type < 2 ? 0 : type < 4 ? 2 : 1;
        EXPECT_EQ(lo[normalAxis], hi[normalAxis]);
        // A positive face lies on the far side of its cell.
        const bool positive = type == 1 || type == 3 || type == 4;
        int cell[3];
        // The quad is flat along its normal, where lo equals hi, so the upper bound is raised to
        // lo + 1 there; without it that loop would run zero times and no face would be counted.
        for (cell[0] = lo[0]; cell[0] < std::max(hi[0], lo[0] + 1); ++cell[0])
            for (cell[1] = lo[1]; cell[1] < std::max(hi[1], lo[1] + 1); ++cell[1])
                for (cell[2] = lo[2]; cell[2] < std::max(hi[2], lo[2] + 1); ++cell[2])
                {
                    int owner[3] = {cell[0], cell[1], cell[2]};
                    // For a cube at z 5, the type 3 face lies in the plane z 6 and steps back to
                    // owner 5, while the type 2 face lies in the plane z 5, already the owner's
                    // coordinate.
                    owner[normalAxis] = positive ? lo[normalAxis] - 1 : lo[normalAxis];
                    // Counting instead of marking lets an overlap show: a face covered twice gives
                    // 2, where exposedFaces holds 1.
                    ++faces[{owner[0], owner[1], owner[2], type}];
                }
    }
    return faces;
}

std::vector<std::array<int, 3>> cornersOf(const TessRasterize& mesh, std::size_t quad)
{
    std::vector<std::array<int, 3>> corners;
    for (int k = 0; k < 4; ++k)
    {
        const auto& v = mesh.getVertices()[mesh.getQuads()[quad] + k];
        corners.push_back({v.x, v.y, v.z});
    }
    return corners;
}

std::size_t quadsOfType(const TessRasterize& mesh, int type)
{
    return std::size_t(std::count_if(mesh.getQuads().begin(), mesh.getQuads().end(),
                                     [&](std::uint16_t first) { return mesh.getVertices()[first].faceType == type; }));
}
}

TEST(SectionRasterizeBuilder, RandomGridsCoverExactlyTheExposedFacesOnce)
{
    std::mt19937 random(78);
    for (const double fill : {0.05, 0.3, 0.6, 0.9, 1.0})
    {
        SCOPED_TRACE(fill);
        std::bernoulli_distribution opaque(fill);
        TessRasterize mesh;
        // The position is not the origin, yet the faces are compared with cells 0 to 15, so the
        // mesh's vertices must stay local to the section.
        SectionRasterizeBuilder builder(mesh, 1, 2, 3);
        for (int x = -2; x < 18; ++x)
            for (int y = -2; y < 18; ++y)
                for (int z = -2; z < 18; ++z)
                    if (opaque(random))
                        builder.setOpaque(x, y, z);
        builder.build();
        EXPECT_TRUE(mesh.isBuiltFor(1, 2, 3));
        EXPECT_EQ(unitFacesOf(mesh), exposedFaces(builder));
    }
}

TEST(SectionRasterizeBuilder, FullSectionInsideOpaqueNeighboursGivesNoQuads)
{
    TessRasterize mesh;
    SectionRasterizeBuilder builder(mesh, 0, 0, 0);
    // Filling by linear index reaches the border cells as well; with them left empty, the
    // section's outer faces would be exposed and give quads.
    for (int i = 0; i < SectionRasterizeBuilder::GridCells; ++i)
        builder.setOpaqueAt(i);
    builder.build();
    EXPECT_TRUE(mesh.getQuads().empty());
}

TEST(SectionRasterizeBuilder, OneCubeInAirGivesSixQuadsInTheirCornerOrders)
{
    TessRasterize mesh;
    SectionRasterizeBuilder builder(mesh, 0, 0, 0);
    builder.setOpaque(3, 4, 5);
    builder.build();
    struct Case
    {
        int type;
        std::vector<std::array<int, 3>> corners;
    };
    // Z slices first (negative side, then positive), then X, then Y.
    const Case cases[] = {
        {2, {{3, 5, 5}, {4, 5, 5}, {4, 4, 5}, {3, 4, 5}}},
        {3, {{3, 4, 6}, {3, 5, 6}, {4, 5, 6}, {4, 4, 6}}},
        {0, {{3, 4, 5}, {3, 5, 5}, {3, 5, 6}, {3, 4, 6}}},
        {1, {{4, 5, 5}, {4, 5, 6}, {4, 4, 6}, {4, 4, 5}}},
        {5, {{3, 4, 6}, {4, 4, 6}, {4, 4, 5}, {3, 4, 5}}},
        {4, {{3, 5, 5}, {3, 5, 6}, {4, 5, 6}, {4, 5, 5}}},
    };
    ASSERT_EQ(mesh.getQuads().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(mesh.getVertices()[mesh.getQuads()[i]].faceType, cases[i].type);
        // Corners are compared in stored order, so a different starting corner or a reversed
        // winding fails even if the quad covers the right face.
        EXPECT_EQ(cornersOf(mesh, i), cases[i].corners);
    }
}

TEST(SectionRasterizeBuilder, EqualRunsInConsecutiveRowsMergeOthersDoNot)
{
    struct Case
    {
        const char* name;
        std::vector<std::array<int, 3>> cubes;
        std::size_t negativeZQuads;
    };
    // With x as the column and y as the row, "equal runs" has x 0 to 1 in rows 0 and 1 and becomes
    // one quad. The other cases each break one condition: same start, same length, adjacent rows.
    const Case cases[] = {
        {"equal runs", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 1},
        {"other start column", {{0, 0, 0}, {2, 1, 0}}, 2},
        {"other length", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 2},
        {"row gap", {{0, 0, 0}, {0, 2, 0}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TessRasterize mesh;
        SectionRasterizeBuilder builder(mesh, 0, 0, 0);
        for (const auto& cube : c.cubes)
            builder.setOpaque(cube[0], cube[1], cube[2]);
        builder.build();
        EXPECT_EQ(quadsOfType(mesh, TessRasterize::FaceNegZ), c.negativeZQuads);
        // Guards the quad counts above: a low count must come from merging, not from a face left
        // out.
        EXPECT_EQ(unitFacesOf(mesh), exposedFaces(builder));
    }
}
