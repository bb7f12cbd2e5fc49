#pragma once

#include "logic/instance/Instance.h"

namespace ZEPH
{
class NavigationGeometry;
}

namespace QUADRON
{
// A scene's terrain that adds its own triangles to the geometry navigation is built from. The
// terrain implements it: navigation sits below the terrain and knows it only so.
class NavigationTerrainSource
{
public:
    virtual ~NavigationTerrainSource() = default;

    // Appends the terrain's walkable triangles; false when it has none.
    virtual bool fillNavigationGeometry(ZEPH::NavigationGeometry* geometry) = 0;

    static NavigationTerrainSource* fromInstance(Instance* instance)
    {
        return dynamic_cast<NavigationTerrainSource*>(instance);
    }
};
}
