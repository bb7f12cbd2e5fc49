/*
 * Keeps the map's terrain collider, its collision filter and the proxy instance that stands for
 * the terrain in the physics world. setUpTerrainProxy releases an earlier pair, makes the proxy,
 * then builds the collider that names it; releaseTerrainProxy takes both apart in the reverse
 * order. A change of group or mask removes the collider and adds it again, as Bullet takes the
 * filter when an object is added.
 */
#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "logic/instance/Instance.h"
#include "logic/instance/SceneManager.h"
#include "logic/physics/CollisionFilter.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MapInstanceProxy.h"
#include "logic/world/World.h"

namespace QUADRON
{
void MapInstance::setCollisionGroupAndMask(std::int32_t group, std::int32_t mask)
{
    m_nCollisionGroup = group;
    m_nCollisionMask = mask;
    // The two filter schemes have flags of opposite sense: here one is switched on, there the
    // other is switched off.
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
        m_bCustomCollisionFilter = true;
    else
        m_bUseDefaultCollisionFilter = false;
    if (m_pMapCollider != nullptr)
    {
        removeMapCollider();
        addMapCollider();
    }
}

void MapInstance::resetCollisionGroupAndMask()
{
    m_nCollisionGroup = 1;
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        m_bCustomCollisionFilter = false;
        // The new filtering derives the mask from the group, so the group has to be set first.
        m_nCollisionMask = CollisionFilter::maskOfGroup(m_nCollisionGroup);
    }
    else
    {
        m_bUseDefaultCollisionFilter = true;
        m_nCollisionMask = 1;
    }
    if (m_pMapCollider != nullptr)
    {
        removeMapCollider();
        addMapCollider();
    }
}

MapInstanceProxy* MapInstance::setUpTerrainProxy(std::shared_ptr<btCollisionShape> terrainShape,
                                                const ZEPH::Vector3& origin)
{
    releaseTerrainProxy();
    // A null result covers both a class that was not created and one of another type.
    auto* proxy = dynamic_cast<MapInstanceProxy*>(Instance::createInstance("MapInstanceProxy"));
    if (proxy == nullptr)
    {
        ZEPH_LOG_ERROR("map[%d] got no terrain proxy: the class MapInstanceProxy is not registered", m_nMapId);
        return nullptr;
    }
    proxy->setMapInstance(this);
    // The collider names the proxy until the map lets both go: a script may not destroy it.
    proxy->setHeldByOwner(true);
    m_pTerrainProxy = proxy;
    if (m_pWorld != nullptr)
        m_pWorld->setMapInstanceProxy(proxy);
    // The shape is moved in: from here on the collider holds this function's share of it.
    auto collider = std::make_shared<InstanceCollider>(proxy, std::move(terrainShape));
    collider->setCustomDebugColor(btVector3(0, 0, 1));
    btTransform placement;
    placement.setIdentity();
    placement.setOrigin(btVector3(origin.x, origin.y, origin.z));
    collider->setWorldTransform(placement);
    setMapCollider(collider);
    // The flags are added to those the collider has already.
    collider->setCollisionFlags(collider->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                                btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT);
    collider->forceActivationState(DISABLE_SIMULATION);
    return proxy;
}

void MapInstance::releaseTerrainProxy()
{
    if (m_pTerrainProxy == nullptr)
        return;
    // The collider names the proxy: neither may outlive the other in the physics world.
    removeMapCollider();
    m_pMapCollider.reset();
    MapInstanceProxy* proxy = m_pTerrainProxy;
    // Cleared before the calls on the proxy, so that a nested release finds nothing to do.
    m_pTerrainProxy = nullptr;
    proxy->setMapInstance(nullptr);
    // The hold set in setUpTerrainProxy has to go before destroy is called.
    proxy->setHeldByOwner(false);
    // The world may name another map's proxy by now, and that one must stay.
    if (m_pWorld != nullptr && m_pWorld->getMapInstanceProxy() == proxy)
        m_pWorld->setMapInstanceProxy(nullptr);
    if (m_pWorld != nullptr && m_pWorld->getSceneManager() != nullptr && World::get() == m_pWorld)
    {
        proxy->destroy();
        return;
    }
    // No scene manager left to delay the deletion (the world is going): nothing holds it now.
    proxy->markRemoved();
    delete proxy;
}
}
