/*
 * Gives each virtual call a default, so a derived tool overrides just what it supports;
 * can_edit_area refuses each box, so callers that ask first never reach the empty writes.
 */
#include "logic/voxel/terrain/VoxelTool.h"

namespace QUADRON
{
bool VoxelTool::can_edit_area(const VoxelBox&) { return false; }

std::uint64_t VoxelTool::read_voxel(const ZEPH::Vector3i&) { return 0; }

float VoxelTool::read_voxel_f(const ZEPH::Vector3i&) { return 0.0f; }

void VoxelTool::write_voxel(const ZEPH::Vector3i&, std::int32_t) {}

void VoxelTool::write_type(const ZEPH::Vector3i&, std::int32_t) {}

std::uint8_t VoxelTool::read_type(const ZEPH::Vector3i&) { return 0; }

void VoxelTool::write_voxel_f(const ZEPH::Vector3i&, float) {}

void VoxelTool::area_hook(const VoxelBox&) {}

void VoxelTool::after_edit(const VoxelBox&) {}
}
