#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

namespace QUADRON
{
class Instance;

// The viewers of the voxel terrain's server: whoever stands in a voxel world and needs its
// chunks near them. A world has a server only while it has voxel terrain; the terrain
// subsystem brings the server itself. Main thread only.
class VoxelServer
{
public:
    static constexpr float DefaultViewerDistance = 128.0f;

    virtual ~VoxelServer();

    // A new viewer of the id, at the default distance; owner is the instance it follows.
    virtual void addViewer(std::int64_t id, Instance* owner) = 0;
    virtual void removeViewer(std::int64_t id) = 0;
    virtual void setViewerDistance(std::int64_t id, float distance) = 0;
    virtual void setViewerPosition(std::int64_t id, const ZEPH::Vector3& position) = 0;
    // Whether the server builds meshes for what the viewer sees, or only its data.
    virtual void setViewerRequiresVisuals(std::int64_t id, bool needsMeshes) = 0;
};
}
