// A padded voxel block as a block file or an edit leaves it, meshed, its surfaces turned into
// render records and its collision surface taken: the size (3 bytes, each 3 + b % 18), then the
// type and the distance arrays, 8 bits a voxel in the buffer's order, zero-filled where the
// input ends.
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"
#include "logic/voxel/terrain/TerrainBlockShape.h"
#include "logic/voxel/terrain/TerrainCollisionSurface.h"
#include "logic/voxel/terrain/TerrainVertexData.h"

#include <cstdint>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using QUADRON::VoxelBuffer;
    if (size < 3)
        return 0;
    if (QUADRON::VoxelMemoryPool::get() == nullptr)
        QUADRON::VoxelMemoryPool::install(std::make_unique<QUADRON::VoxelMemoryPool>());
    ZEPH::Ref<VoxelBuffer> voxels(new VoxelBuffer());
    voxels->create(3 + data[0] % 18, 3 + data[1] % 18, 3 + data[2] % 18);
    std::size_t next = 3;
    for (std::uint32_t channel : {VoxelBuffer::TYPE_CHANNEL, VoxelBuffer::DISTANCE_CHANNEL})
    {
        voxels->expand_channel(channel);
        std::span<std::uint8_t> array;
        if (!voxels->channel_data(channel, array))
            return 0;
        for (std::uint8_t& value : array)
            value = next < size ? data[next++] : 0;
    }

    QUADRON::VoxelMesherSurfaceNets mesher;
    std::vector<QUADRON::VoxelMeshSurface> surfaces;
    mesher.build(surfaces, {*voxels, 0});
    std::unique_ptr<QUADRON::VoxelMeshBlock> block(QUADRON::VoxelMeshBlock::create(ZEPH::Vector3i(0), 16, 0));
    block->m_meshOffset = ZEPH::Vector3(-2.0f);
    block->saveTypeChannelWithPadding(voxels);
    for (const QUADRON::VoxelMeshSurface& surface : surfaces)
    {
        for (std::int32_t index : surface.indices)
        {
            if (index < 0 || static_cast<std::size_t>(index) >= surface.positions.size())
                __builtin_trap();
        }
        const auto records = QUADRON::build_render_vertices(*block, surface);
        if (records.size() != surface.indices.size() / 3 * 3)
            __builtin_trap();
        // A water surface marks each of its triangles; a terrain surface none.
        const std::size_t marks = surface.kind == QUADRON::VoxelMeshSurface::KIND_WATER ? surface.indices.size() / 3 : 0;
        if (surface.boundsSolid.size() != marks)
            __builtin_trap();
    }
    if (!QUADRON::TerrainBlockShape::hasValidIndices(QUADRON::terrainCollisionSurface(surfaces)))
        __builtin_trap();
    return 0;
}
