/*
 * Keeps the table of viewers that voxel terrains load and mesh around. One call adds viewers in
 * the editor and another outside it; the setters then change them in place by id. Changes require
 * the enabled switch, while reading the visuals flag does not.
 */
#include "logic/voxel/server/VoxelServer.h"

#include "logic/voxel/VoxelEditingMode.h"

namespace QUADRON
{
// The pointer leads into the table and holds only until that entry is erased, so callers use it at
// once.
VoxelServer::Viewer* VoxelServer::find_viewer(std::uint64_t id)
{
    const auto found = m_viewers.find(id);
    return found != m_viewers.end() ? &found->second : nullptr;
}

void VoxelServer::addViewer(std::uint64_t id, std::uint64_t context)
{
    if (!m_bEnabled || isVoxelEditingMode())
        return;
    Viewer viewer;
    viewer.context = context;
    // An id already in the table keeps its viewer unchanged.
    m_viewers.try_emplace(id, viewer);
}

void VoxelServer::addViewerAt(std::uint64_t id, std::uint64_t context, const ZEPH::Vector3& position,
                              std::int32_t viewDistance)
{
    if (!m_bEnabled || !isVoxelEditingMode())
        return;
    m_viewers.try_emplace(id, Viewer{context, position, viewDistance, true});
}

void VoxelServer::removeViewer(std::uint64_t id)
{
    if (m_bEnabled)
        m_viewers.erase(id);
}

void VoxelServer::setViewerDistance(std::uint64_t id, std::int32_t viewDistance)
{
    if (Viewer* viewer = m_bEnabled ? find_viewer(id) : nullptr)
        viewer->viewDistance = viewDistance;
}

void VoxelServer::setViewerPosition(std::uint64_t id, const ZEPH::Vector3& position)
{
    if (Viewer* viewer = m_bEnabled ? find_viewer(id) : nullptr)
        viewer->position = position;
}

void VoxelServer::setViewerRequiresVisuals(std::uint64_t id, bool requiresVisuals)
{
    if (Viewer* viewer = m_bEnabled ? find_viewer(id) : nullptr)
        viewer->requiresVisuals = requiresVisuals;
}

bool VoxelServer::getViewerRequiresVisuals(std::uint64_t id) const
{
    // An unknown id counts as not requiring visuals.
    const auto found = m_viewers.find(id);
    return found != m_viewers.end() && found->second.requiresVisuals;
}
}
