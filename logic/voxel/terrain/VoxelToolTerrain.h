#pragma once

#include "engine/memory/Ref.h"
#include "logic/voxel/VoxelDataMap.h"
#include "logic/voxel/terrain/VoxelTool.h"

namespace QUADRON
{
class VoxelTerrain;

// The voxel tool over a terrain's data map: writes make absent blocks with the map's default
// voxel, and each reported edit grows the terrain's dirty box. The terrain that holds the tool
// detaches it when it goes; a detached tool reads 0 and ignores writes.
class VoxelToolTerrain : public VoxelTool
{
public:
    VoxelToolTerrain(VoxelTerrain* terrain, ZEPH::Ref<VoxelDataMap> dataMap);

    void detach() { m_terrain = nullptr; }

    // Whether the box grown by one voxel on every side (the mesher's reach) is loaded.
    bool can_edit_area(const VoxelBox& box) override;
    std::uint64_t read_voxel(const ZEPH::Vector3i& position) override;
    float read_voxel_f(const ZEPH::Vector3i& position) override;
    void write_voxel(const ZEPH::Vector3i& position, std::int32_t value) override;
    // A negative type is ignored; larger ones are clamped to the type channel's depth.
    void write_type(const ZEPH::Vector3i& position, std::int32_t type) override;
    std::uint8_t read_type(const ZEPH::Vector3i& position) override;
    void write_voxel_f(const ZEPH::Vector3i& position, float value) override;
    // Only the box's minimum corner reaches the terrain, which widens it when it applies it.
    void after_edit(const VoxelBox& box) override;

private:
    static constexpr std::uint32_t TypeChannel = 0;

    VoxelTerrain* m_terrain;
    ZEPH::Ref<VoxelDataMap> m_dataMap;
};
}
