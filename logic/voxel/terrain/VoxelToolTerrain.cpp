/*
 * Passes voxel reads and writes to the terrain's data map, values on the selected channel and
 * types on a fixed one. A write alone changes only the map: the caller must end an edit with
 * after_edit, so that the terrain's sendDirtyVoxels later marks the blocks modified and remeshes
 * them. The calls check m_terrain first, so after detach the map is left alone although the tool
 * still holds it.
 */
#include "logic/voxel/terrain/VoxelToolTerrain.h"

#include "logic/voxel/terrain/VoxelTerrain.h"

namespace QUADRON
{
VoxelToolTerrain::VoxelToolTerrain(VoxelTerrain* terrain, ZEPH::Ref<VoxelDataMap> dataMap)
    : m_terrain(terrain)
    , m_dataMap(std::move(dataMap))
{
}

bool VoxelToolTerrain::can_edit_area(const VoxelBox& box)
{
    if (m_terrain == nullptr)
        return false;
    // The size grows by 2 because the corner moves back by 1: a single voxel at 5 is checked as 4
    // to 6 on each axis.
    return m_dataMap->is_area_fully_loaded(box.position - ZEPH::Vector3i(1, 1, 1), box.size + ZEPH::Vector3i(2, 2, 2));
}

std::uint64_t VoxelToolTerrain::read_voxel(const ZEPH::Vector3i& position)
{
    return m_terrain != nullptr ? m_dataMap->read_voxel(position, static_cast<std::uint32_t>(m_channel)) : 0;
}

float VoxelToolTerrain::read_voxel_f(const ZEPH::Vector3i& position)
{
    return m_terrain != nullptr ? m_dataMap->read_voxel_f(position, static_cast<std::uint32_t>(m_channel)) : 0.0f;
}

void VoxelToolTerrain::write_voxel(const ZEPH::Vector3i& position, std::int32_t value)
{
    if (m_terrain != nullptr)
        m_dataMap->write_voxel(value, position, static_cast<std::uint32_t>(m_channel));
}

void VoxelToolTerrain::write_type(const ZEPH::Vector3i& position, std::int32_t type)
{
    if (m_terrain != nullptr && type >= 0)
        m_dataMap->write_voxel(type, position, TypeChannel);
}

std::uint8_t VoxelToolTerrain::read_type(const ZEPH::Vector3i& position)
{
    if (m_terrain == nullptr)
        return 0;
    return static_cast<std::uint8_t>(m_dataMap->read_voxel(position, TypeChannel) & 0xFFu);
}

void VoxelToolTerrain::write_voxel_f(const ZEPH::Vector3i& position, float value)
{
    if (m_terrain != nullptr)
        m_dataMap->write_voxel_f(value, position, static_cast<std::uint32_t>(m_channel));
}

void VoxelToolTerrain::after_edit(const VoxelBox& box)
{
    if (m_terrain != nullptr)
        m_terrain->addDirtyVoxel(box.position);
}
}
