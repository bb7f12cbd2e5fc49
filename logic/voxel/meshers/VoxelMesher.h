#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/Ref.h"
#include "engine/memory/RefCounted.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QUADRON
{
class VoxelBuffer;

// One triangle mesh of a meshed block, in voxel units of the mesher's input buffer.
struct VoxelMeshSurface
{
    static constexpr std::uint8_t KIND_TERRAIN = 0;
    static constexpr std::uint8_t KIND_WATER = 1;

    std::vector<ZEPH::Vector3> positions;
    std::vector<ZEPH::Vector3> normals;
    // Three a triangle.
    std::vector<std::int32_t> indices;
    // The seam lists of a mesher that blends levels of detail; surface nets leaves them empty.
    std::array<std::vector<std::int32_t>, 6> transitionIndices;
    // One a triangle of a water surface, not drawn: 1 where the triangle parts a solid voxel from
    // water or air (a lake or sea bed, a shore under a water corner), 0 where it parts water from
    // air (the water's top). Empty for a terrain surface, whose every triangle bounds a solid voxel.
    std::vector<std::uint8_t> boundsSolid;
    std::uint8_t kind = KIND_TERRAIN;
};

struct MeshBuildInput
{
    const VoxelBuffer& voxels;
    std::int32_t lod = 0;
};

// A mesher turns a padded block of voxels into surfaces. One instance serves one thread at a
// time (its scratch arrays); clone_mesher gives each worker its own.
class VoxelMesher : public ZEPH::RefCounted
{
public:
    ~VoxelMesher() override = default;

    // Appends the block's surfaces to output; never clears it.
    virtual void build(std::vector<VoxelMeshSurface>& output, const MeshBuildInput& input) = 0;
    virtual ZEPH::Ref<VoxelMesher> clone_mesher() const = 0;

    // Extra voxels the input carries before and after the block on each axis.
    std::int32_t get_minimum_padding() const { return m_nMinimumPadding; }
    std::int32_t get_maximum_padding() const { return m_nMaximumPadding; }

protected:
    // A negative padding throws std::invalid_argument and leaves the padding as it was.
    void set_minimum_padding(std::int32_t padding);
    void set_maximum_padding(std::int32_t padding);

private:
    std::int32_t m_nMinimumPadding = 0;
    std::int32_t m_nMaximumPadding = 0;
};
}
