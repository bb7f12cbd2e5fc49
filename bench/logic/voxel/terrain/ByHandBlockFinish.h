#pragma once

#include "logic/physics/TreeOnDemandMeshShape.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/terrain/TerrainBlockShape.h"
#include "logic/voxel/terrain/TerrainCollisionSurface.h"
#include "logic/voxel/terrain/TerrainVertexData.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace Bench
{
// What the editor must do with a meshed block, done by hand as a user of the mesher would: keep
// the padded type channel, make the collider's shape of the collision surface with its tree
// built (as Bullet's triangle-mesh shape builds it by default), and build every surface's render
// vertices into a renderable. One block object serves every position.
class ByHandBlockFinish
{
public:
    explicit ByHandBlockFinish(std::int32_t minimumPadding)
        : m_block(QUADRON::VoxelMeshBlock::create(ZEPH::Vector3i(0, 0, 0), 16, 0))
    {
        const auto offset = static_cast<float>(-minimumPadding);
        m_block->m_meshOffset = ZEPH::Vector3(offset, offset, offset);
    }

    // A copy of one distance (no surface) or all air, which the terrain does not mesh.
    static bool nothingToMesh(const QUADRON::VoxelBuffer& padded)
    {
        return padded.is_single_value(1) || (padded.is_single_value(0) && padded.voxel_at(0, 0, 0, 0) == 0);
    }

    void finish(const ZEPH::Ref<QUADRON::VoxelBuffer>& padded, const std::vector<QUADRON::VoxelMeshSurface>& surfaces)
    {
        m_block->saveTypeChannelWithPadding(padded);
        if (!surfaces.empty())
        {
            m_collision = QUADRON::terrainCollisionSurface(surfaces);
            const QUADRON::TerrainBlockShape shape = QUADRON::TerrainBlockShape::create(m_collision, false);
            QUADRON::TreeOnDemandMeshShape::readyTreeOf(shape.shape.get());
            benchmark::DoNotOptimize(shape.shape->getOptimizedBvh());
        }
        for (std::size_t i = 0; i < surfaces.size(); ++i)
        {
            const std::vector<QUADRON::TerrainVertexDataInfo> vertices = QUADRON::build_render_vertices(*m_block, surfaces[i]);
            m_block->set_renderable(vertices, static_cast<std::int32_t>(i));
            benchmark::DoNotOptimize(vertices.data());
        }
    }

private:
    std::unique_ptr<QUADRON::VoxelMeshBlock> m_block;
    QUADRON::TerrainSubMesh m_collision;
};
}
