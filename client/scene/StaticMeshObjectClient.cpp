#include "client/scene/StaticMeshObjectClient.h"

#include "logic/world/MapInstance.h"
#include "logic/world/MapManager.h"
#include "logic/world/StaticMeshConvex.h"
#include "logic/world/World.h"

namespace QUADRON
{
StaticMeshObjectClient::StaticMeshObjectClient(ZEPH::Scene* scene, std::int32_t mapId)
    : StaticMeshObject_Normal(scene)
    , m_nMapId(mapId)
{
}

StaticMeshObjectClient::~StaticMeshObjectClient()
{
    // A load still queued would otherwise reach the convex pieces after they are gone.
    cancelPendingPrepare();
}

bool StaticMeshObjectClient::_load_obj()
{
    const bool loaded = StaticMeshObject_Normal::_load_obj();
    // A reload keeps the pieces it has: the collider is placed once, with the first preparation.
    if (loaded && !m_pConvex)
    {
        // The pieces lie beside the mesh, under the name the mesh is read by.
        auto convex = std::make_unique<StaticMeshConvex>(getMeshPath());
        convex->prepare();
        m_pConvex = std::move(convex);
    }
    return loaded;
}

bool StaticMeshObjectClient::_prepare_obj()
{
    if (!StaticMeshObject_Normal::_prepare_obj())
        return false;
    if (!m_pConvex)
        return true;
    const World* world = World::get();
    MapManager* maps = world != nullptr ? world->getMapManager() : nullptr;
    // Held while the collider is built, so a map that closes meanwhile outlives the build.
    const std::shared_ptr<MapInstance> map = maps != nullptr ? maps->findMapInstance(m_nMapId) : nullptr;
    if (map)
        m_pConvex->addToMap(map.get(), getPosition(), getScale(), getOrientation());
    return true;
}
}
