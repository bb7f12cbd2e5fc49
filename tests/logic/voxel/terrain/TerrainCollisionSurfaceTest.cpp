/*
 * Checks how terrainCollisionSurface merges a block's mesher surfaces into one sub-mesh. The
 * surface helper makes a unit square of four vertices at a given height, and each case lists
 * surfaces with the indices expected from them. Positions and normals are expected from every
 * surface in turn, even from one that gives no triangle, so index offsets depend only on the
 * surfaces before it.
 */
#include "logic/voxel/terrain/TerrainCollisionSurface.h"

#include <gtest/gtest.h>

namespace QUADRON
{
namespace
{
using ZEPH::Vector3;

VoxelMeshSurface surface(std::uint8_t kind, float height, std::vector<std::int32_t> indices,
                         std::vector<std::uint8_t> boundsSolid)
{
    VoxelMeshSurface made;
    made.kind = kind;
    for (float x : {0.0f, 1.0f, 0.0f, 1.0f})
    {
        // The size is read before the new vertex is added: vertices 0 and 1 get z = 0, vertices 2
        // and 3 get z = 1.
        made.positions.emplace_back(x, height, made.positions.size() < 2 ? 0.0f : 1.0f);
        made.normals.emplace_back(0.0f, 1.0f, x);
    }
    made.indices = std::move(indices);
    made.boundsSolid = std::move(boundsSolid);
    return made;
}

// A block's collision surface keeps its terrain triangles and those of its water that bound a
// solid voxel, numbered into the positions of every surface in turn.
TEST(TerrainCollisionSurface, TakesTheTerrainAndTheWatersTrianglesOverTheGround)
{
    const VoxelMeshSurface terrain = surface(VoxelMeshSurface::KIND_TERRAIN, 9.0f, {0, 1, 2, 1, 3, 2}, {});
    // The first triangle is the water's top, the second its bed.
    const VoxelMeshSurface water = surface(VoxelMeshSurface::KIND_WATER, 5.0f, {0, 1, 2, 2, 1, 3}, {0, 1});
    VoxelMeshSurface unmarked = water;
    unmarked.boundsSolid.clear();
    struct Case
    {
        const char* name;
        std::vector<VoxelMeshSurface> surfaces;
        std::vector<std::int32_t> indices;
    };
    // With the terrain's four vertices first, the water's kept triangle 2, 1, 3 becomes 6, 5, 7;
    // alone it stays as it is. Water with no marks gives no triangle, while terrain needs none.
    const Case cases[] = {
        {"terrain alone", {terrain}, {0, 1, 2, 1, 3, 2}},
        {"beside a shore", {terrain, water}, {0, 1, 2, 1, 3, 2, 6, 5, 7}},
        {"mid-sea", {water}, {2, 1, 3}},
        {"water without marks", {unmarked}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TerrainSubMesh collision = terrainCollisionSurface(c.surfaces);
        std::vector<Vector3> positions;
        std::vector<Vector3> normals;
        for (const VoxelMeshSurface& s : c.surfaces)
        {
            positions.insert(positions.end(), s.positions.begin(), s.positions.end());
            normals.insert(normals.end(), s.normals.begin(), s.normals.end());
        }
        EXPECT_EQ(collision.positions, positions);
        EXPECT_EQ(collision.normals, normals);
        EXPECT_EQ(collision.indices, c.indices);
    }
}
}
}
