#pragma once

#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>

namespace QUADRON
{
class MapInstance;

// A loaded map's terrain as an instance: the owner of the map's terrain collider, so that
// contacts with the terrain name an instance, and the scripts' handle on the map and on that
// collider's filter. The map sets the proxy up and destroys it when it closes; a proxy made by
// a script has no map, and its methods then do nothing and give nil.
class MapInstanceProxy : public Instance
{
public:
    MapInstanceProxy() = default;

    // Declares the class "MapInstanceProxy" (after Instance), its script class with its three
    // methods and its creator once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    MapInstance* getMapInstance() const { return m_pMapInstance; }
    void setMapInstance(MapInstance* map) { m_pMapInstance = map; }
    void setCollisionGroupAndMask(std::int32_t group, std::int32_t mask);
    void resetCollisionGroupAndMask();

private:
    MapInstance* m_pMapInstance = nullptr; // not owned
};
}
