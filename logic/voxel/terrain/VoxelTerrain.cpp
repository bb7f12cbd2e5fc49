#include "logic/voxel/terrain/VoxelTerrain.h"

namespace QUADRON
{
VoxelTerrain::VoxelTerrain(const ZEPH::String& name) : m_name(name), m_pDataMap(new VoxelDataMap()) {}

VoxelTerrain::~VoxelTerrain() { m_pDataMap->clear(); }
}
