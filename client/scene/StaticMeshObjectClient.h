#pragma once

#include "engine/enginescene/StaticMeshObject_Normal.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class StaticMeshConvex;

// A static mesh of a client map's scene file that also collides: its convex pieces load beside
// the mesh on the stream thread, and the main thread places them in the physics world of the map
// instance it was made for, while that map is still open.
class StaticMeshObjectClient : public ZEPH::StaticMeshObject_Normal
{
public:
    StaticMeshObjectClient(ZEPH::Scene* scene, std::int32_t mapId);
    ~StaticMeshObjectClient() override;

    bool _load_obj() override;
    bool _prepare_obj() override;

    std::int32_t getMapId() const { return m_nMapId; }
    // Null until the mesh has loaded.
    const StaticMeshConvex* getConvex() const { return m_pConvex.get(); }

private:
    std::unique_ptr<StaticMeshConvex> m_pConvex;
    std::int32_t m_nMapId;
};
}
